/* edt.h
 *     The editor: editor records, display, input, layers, selection and popups.
 * May call gen, csn, mat, dml, iol, gui and gdm; reaches the viewer's windows
 * and command tables only through the routines handed over at start-up
 * (edt__data_set_win_rtns). Statuses: edt_data 120000, edt_gdisp 121000,
 * edt_db 125000, edt_gcoord 127000, edt_size 130000, edt_lyr 131000, edt_glyrs
 * 129000, edt_dim 148000 and the
 * other editor modules as listed with the reporter.
 */
#ifndef JOX_EDT_H
#define JOX_EDT_H

#include "gen.h"
#include "mat.h"
#include "dml.h"
#include "edt_dim.h"
#include "edt_sp.h"
#include "edt_stp_prof.h"
#include "edt_stp_auto.h"
#include "edt_lyr_clip.h"
#include "edt_fselect_ops.h"

#include <cstdint>

#define EDT_MAX_EDITORS 50
#define EDT_MAX_DISP_LYRS 120 /* display slots of the 120-slot mode */
#define EDT_MAX_DA 20         /* drawing areas: the main area and 19 pop-views */
#define EDT_VIEW_HIST 20      /* saved views for zoom_back */
#define EDT_MESSAGE_LEN 1000
#define EDT_WORK_STRUCS 4

#define EDT_DATA_STATUS_ARG 120001   /* bad editor number, free record or argument */
#define EDT_DATA_STATUS_FULL 120004  /* all 50 editor records are in use */
#define EDT_DATA_STATUS_UNDO 120005  /* nothing to undo */
#define EDT_DATA_STATUS_NO_JOB 120006 /* job is not in memory */
#define EDT_DATA_STATUS_ALLOC 120007 /* failed allocation */
#define EDT_DB_STATUS_ARG 125001
#define EDT_GCOORD_STATUS_ARG 127001
#define EDT_GCOORD_STATUS_RANGE 127002 /* out of range, or a text that is not a number */
#define EDT_SIZE_STATUS_ARG 130001
#define EDT_SIZE_STATUS_RANGE 130002
#define EDT_LYR_STATUS_ARG 131001

#define EDT_TEMP_STP_NAME "_edt_temp_name_.stp.1234567890"

/* One entry of an editor's layer table: 31 words, the layer id first. */
struct edt_lyr_struc {
    int32_t lyrid;
    int32_t affected;
    int32_t editable;
    int32_t refresh;
    int32_t text_page;
    int32_t fhist_page;
    int32_t lhist_page;
    int32_t has_sel;
    int32_t disp[21]; /* the layer's row in the layer matrix area */
    int32_t shist_page;
    int32_t ecmp_page;
};

/* One drawing area: the main area (entry 0) or a pop-view (1 to 19). */
struct edt_da_struc {
    int32_t page;
    int32_t gd; /* -1: the entry holds no area */
    mat_limits_struc box;
    int32_t lyrs_120; /* the area was told the editor shows 120 layers */
};

/* A counted array of the full system's entries, released at closing. */
struct edt_full_entries_struc {
    uint8_t *active; /* one active byte per entry */
    int32_t num;
};

/* The routine of a Layers Popup's opener: the editor and the chosen name. */
typedef int (*edt_lyr_list_rtn)(int edt_num, const char *name);
/* Work record of the zoom-area state: phase 0 waiting for the first corner,
 * 1 first corner set; the corners in world units. */
struct edt_zoom_gest_struc {
    int32_t phase;
    int32_t x1, y1, x2, y2;
};

/* Work record of the pop-view state: phase 0 idle, 1 first area corner set,
 * 2 area chosen, 3 first window corner set, 4 moving a pop-view's area. */
struct edt_pv_gest_struc {
    int32_t phase;
    int32_t x1, y1, x2, y2;  /* corners, world units */
    mat_limits_struc area;   /* the area box in main-area pixels */
    int32_t pv_num;          /* the pop-view being moved */
    int32_t grab_x, grab_y;  /* last grab point, world units */
};

/* The editor record. A record is in use exactly while stpid is not -1;
 * every editor operation checks the editor number and the record first. */
/* The online-check record of an editor: only the full system's online check
 * makes one, so in the viewer an editor never has it. Its context goes with
 * the feature operations of the commands that need it. */
struct edt_ochk_struc {
    dml_f_online_struc online;
    int32_t suspended[2]; /* the first (rule) and second (net) check held back */
    int32_t trial;        /* 1 while a single-feature trial runs */
};

/* One number of the drill report: its tool size (-1 the Total row), its
 * layer and its first and last character offsets in the report text. */
struct drl_report_span {
    int32_t tool_size;
    int32_t lyrid;
    int32_t first, last;
};
struct edt_drl_spans_struc {
    drl_report_span *items; /* owned */
    int32_t num, alloc;
};
/* Which names of the netlist-to-layers popup the user set. */
struct edt_n2l_struc {
    int32_t top_set, bot_set, thr_set, inn_set;
};

struct edt_struc {
    int32_t num;        /* the record's own editor number, -1 when free */
    int32_t stpid;      /* the step, symbol or footprint shown; -1 when free */
    int32_t temp_stpid; /* the temporary step of highlight and drawing layers */
    int32_t page_only;  /* opened without window (mode 3) */
    edt_lyr_struc *lyrs;
    int32_t num_lyrs;
    int32_t work_lyr;
    int32_t lyr_sel_mode;
    int32_t units; /* 0 inch, 1 mm */
    int32_t snap_lyr;
    int32_t further_ids[2];
    int32_t profile_display; /* 0 yes, 1 no */
    char *message;           /* the message line, EDT_MESSAGE_LEN + 1 */
    char *symbol_name;       /* LEN_NAME + 1 */
    int32_t page;            /* the editor window's page, -1 without window */
    int32_t disp_lyr[EDT_MAX_DISP_LYRS];
    int16_t slot_order[EDT_MAX_DISP_LYRS];
    int32_t max_disp_lyrs; /* 4 or 120 */
    int16_t draw_enabled;
    int16_t redraw_pending;
    int32_t partial_display;
    int32_t cursor_x, cursor_y;
    int32_t x_origin, y_origin;
    edt_da_struc main_da[EDT_MAX_DA];
    int32_t overview_gd;
    int32_t overview_lyrs_120; /* the overview was told the editor shows 120 layers */
    mat_limits_struc view_hist[EDT_VIEW_HIST];
    int32_t num_view_hist;
    int32_t mark_flag, mark_x, mark_y;
    int32_t snake_page;
    mat_limits_struc snake_box;
    int32_t snake_fw, snake_bw;
    double zoom_num, zoom_den; /* the last zoom factor */
    int32_t width_mode;
    int32_t grid_mode;
    int32_t drill_mode;
    int32_t sr_display; /* 0 yes, 1 no */
    int32_t text_display;
    int32_t negative_mode;
    int32_t pv_cont_mode;
    int32_t cursor_mode;
    int32_t xgrid, ygrid;
    mat_trans_struc disp_trans;
    int32_t sym_popup_page;
    int32_t lyr_list_stpid; /* the step the open Layers Popup lists */
    int32_t lyr_view_num;   /* the Layer display popup's graphic view, -1 none */
    int32_t lyr_view_page;  /* its page, -1 none */
    struct {
        edt_lyr_list_rtn cb; /* the Layers Popup opener's routine */
    } lyr_list_popup;
    int32_t min_brush;
    edt_full_entries_struc chk;  /* check runs */
    edt_full_entries_struc cres; /* "cres" entries */
    void *fill_edit;
    int32_t edit_flag;
    int32_t mouse_state;
    int32_t chain_display; /* item display options: 0 yes, 1 no */
    int32_t comp_display;
    int32_t feat_hist_update; /* 0 yes, 1 no */
    int32_t lin_hist_update;
    void *work[EDT_WORK_STRUCS]; /* work structures of the editing modules, owned */
    int32_t *report_page;        /* first word: a page of the report module */
    struct edt_edit_comp_struc *edit_comp_p; /* the component edit page's lists (edt_fsearch.h), owned */
    int32_t opening;             /* 1 while the editor is being opened */
    /* layer display and the layer matrix area (edt_lyr.h) */
    int32_t work_only;    /* 1: only the work layer is affected */
    int32_t home_done;    /* the first layer was shown in the window */
    int32_t lyrs_gd;      /* the descriptor of "lyrs_da", -1 until it reports */
    int32_t menu_lyr;     /* the layer of the open affected or layer menu */
    int32_t lf_num;       /* the editor's Layers Filter popup, -1 until opened */
    int32_t acts_lyr;     /* the layer (or -1) of the open layer-operations menu */
    void *acts;           /* its action tree (edt_glyrs_act_struc) */
    void *disp_popup_cb;  /* the chooser's routine (edt_glyrs_chosen_rtn) */
    edt_zoom_gest_struc zoom_gest;
    edt_pv_gest_struc pv_gest;
    /* named filters, selection options and the filter popups (edt_ffilter.h) */
    struct edt_f_filter *edt_f_filter; /* the table of named filters, owned */
    int32_t num_f_filter;
    struct ffilter_sel_opts_struc *sel_opts; /* owned */
    int32_t sel_opts_page; /* the Selection Options Popup, -1 until opened */
    int32_t ffilter_page;  /* the Features Filter popup, -1 until opened */
    /* the Features Filter popup's sub-popups (edt_ffilter_adv.h), -1 until opened */
    int32_t adv_page;                      /* the Advanced Filter popup */
    int32_t atr_page;                      /* the Attributes Filter popup */
    int32_t syms_hist_page[4];             /* Symbols Histogram popup of each symbol list */
    int32_t ref_page;                      /* the reference selection popup */
    int32_t ufilter_page;    /* the Save User Filter dialog, -1 until made */
    int32_t *ufilter_edit_p; /* points at ufilter_page */
    struct edt_eda_page_struc *eda_page; /* the component display state (edt_eda.h), owned */
    /* the Search popups and the filter histogram (edt_fsearch.h) */
    int32_t search[2][7]; /* the Search popup's record, then the component search popup's */
    int32_t fhist_page;   /* the filter features histogram, -1 until opened */
    struct edt_notes_state_struc *notes; /* the notes popup's state (edt_notes.h), owned */
    edt_ochk_struc *ochk; /* the online-check record, null in the viewer (not owned) */
    /* the last layer registration and its popups (edt_lyr_reg.h) */
    struct dml_reg_struc *reg; /* owned */
    int32_t num_reg;
    int32_t reg_report_pd; /* the Registration Report Popup, -1 until made */
    int32_t reg_manual_pd; /* the Reference Registration Popup, -1 until made */
    struct {
        edt_dim_struc dim; /* the dimension tool (edt_dim.h) */
        edt_sp_struc sp;   /* the sub-panel tool (edt_sp.h) */
        edt_sr_mat_struc sr_mat; /* the Automatic Step & Repeat popup (edt_stp_auto.h) */
        edt_lyr_clip_struc clip; /* the clip area (edt_lyr_clip.h) */
        struct {
            edt_stp_prf_struc prf; /* the step profile (edt_stp_prof.h) */
        } m; /* the step editor's modes */
        /* layer operations (edt_lyr_tools.h) */
        edt_drl_spans_struc drl_spans;   /* the drill reports' numbers */
        char cmp_names[4][LEN_NAME + 1]; /* layer1, job2, step2, layer2 as last seen */
        edt_n2l_struc *n2l_p;            /* owned by the editor window */
    } g;
};

/* ---- edt_data: the viewer's routines the editor calls ---- */

/* Handed over at start-up by the viewer; a routine left out is not called. */
struct edt_win_rtns_struc {
    int (*init)(void);
    int (*create_window)(int edt_num, void *parent, const char *class_name, const char *title, int iconic);
    int (*show)(int edt_num);
    int (*close)(int edt_num);
    int (*set_title)(int edt_num);
    int (*set_callbacks)(void *rtn1, void *rtn2, void *rtn3);
    int (*set_value)(int value);
    int (*register_editor)(int edt_num);
    int (*unregister_editor)(int edt_num);
    int (*set_args)(int edt_num, const char *name, int num_args, ...); /* typed arguments */
    int (*exec)(int edt_num, const char *name);
    int (*set_layer_label)(int edt_num);            /* the window's work-layer label */
    void (*report_error)(int edt_num, int status); /* the editor's error box */
};

/* Kinds of a typed argument (as the command language's). */
#define EDT_ARG_INT 0
#define EDT_ARG_REAL 1
#define EDT_ARG_OPTION 4 /* an option index */
#define EDT_ARG_TEXT 5
#define EDT_ARG_X 6      /* a world x, shown in the editor's units and origin */
#define EDT_ARG_Y 7      /* a world y */

typedef int (*edt_lst_refresh_rtn)(int lstid);
typedef int (*edt_get_job_rtn)(const char *job, int *jobid_p);
typedef int (*edt_save_rtn)(int pd, int stpid);

/* ---- edt_data: editor records ---- */

int edt__data_set_win_rtns(const edt_win_rtns_struc *rtns);
const edt_win_rtns_struc *edt__data_win_rtns(void);
int edt__data_init(int skip_resources, void *sp_rtn, edt_save_rtn save_rtn, void *win_rtn1, void *win_rtn2,
                   void *win_rtn3, edt_lst_refresh_rtn lst_refresh, int value, edt_get_job_rtn get_job);
int edt__data_open(int stpid, const char *job, const char *job_dir, const char *stp_name, int type, int mode,
                   void *parent, const char *class_name, const char *title, int iconic, int *edt_num_p);
int edt__data_close(int edt_num);
int edt__data_free(edt_struc *edt);
int edt__data_free_num(int edt_num);
/* Undoes the newest step of the editor's undo stack (edt_data_undo.cpp):
 * 120005 when it holds nothing. */
int edt__data_undo(int edt_num);
edt_struc *edt__data_rec(int edt_num);
int edt__data_find_stp(int stpid, int *edt_num_p);
int edt__data_stpid(int edt_num, int *stpid);
int edt__data_is_sym(int edt_num, int *is_sym_p);
int edt__data_units(int edt_num, int *units_p);
int edt__data_exists(int edt_num, int *exists_p, int *units_p);
int edt__data_max_disp_lyrs(int edt_num, int *max_disp_lyrs_p);
int edt__data_min_brush(int edt_num, int *min_brush);
int edt__data_pv_gd(int edt_num, int pv_num, int *gd);
int edt__data_limits(int edt_num, mat_limits_struc *limits);
int edt__data_sym_find(int edt_num, const char *sym_name, int *sym_type, int *sym);
int edt__data_list(int *entries_num_p, int **edt_num_p);
int edt__data_job_editors(const char *job, char ***stp_names_p, int **edt_nums_p, int *num_p);
int edt__data_get_job(const char *job, int *jobid_p);
int edt__data_job_lst_refresh(int id);
int edt__data_save_act(int edt_num);
int edt__data_temp_counter(void);

/* ---- edt_db: the job and its layers on disk ---- */

int edt__db_open_stp(const char *job_name, const char *dir_path, const char *stp_name, int type, int *stpid_p);
int edt__db_lyr_read(int edt_num, int lyrid);

/* ---- edt_gcoord: display coordinates ---- */

int edt__gcoord_set_origin_mode(int flag);
int edt__gcoord_get_origin_mode(void);
int edt__gcoord_x_to_xd(int edt_num, int x, int unit_flag, double *xd);
int edt__gcoord_y_to_yd(int edt_num, int y, int unit_flag, double *yd);
int edt__gcoord_x_to_s(int edt_num, int x, int unit_flag, char *s);
int edt__gcoord_y_to_s(int edt_num, int y, int unit_flag, char *s);
int edt__gcoord_xd_to_x(int edt_num, double xd, int unit_flag, int *x);
int edt__gcoord_yd_to_y(int edt_num, double yd, int unit_flag, int *y);
int edt__gcoord_s_to_x(int edt_num, const char *s, int unit_flag, int *x);
int edt__gcoord_s_to_y(int edt_num, const char *s, int unit_flag, int *y);
int edt__gcoord_prompt_xy(int edt_num, int pd, const char *name, const char *prompt, int with_point, int relative,
                          int x, int y);
int edt__gcoord_elem_sensitive(int edt_num, int pd, const char *name, int editable);

/* ---- edt_size: display sizes ---- */

int edt__size_to_inchmm(int edt_num, int size, int unit_flag, double *inchmm);
int edt__size_to_s_inchmm(int edt_num, int size, int unit_flag, char *s_inchmm);
int edt__size_from_inchmm(int edt_num, double inchmm, int unit_flag, int *p);
int edt__size_from_s_inchmm(int edt_num, const char *s_inchmm, int unit_flag, int *p);
int edt__size_to_milmicron(int edt_num, int size, int unit_flag, double *milmicron);
int edt__size_to_s_milmicron(int edt_num, int size, int unit_flag, char *s_milmicron);
int edt__size_from_milmicron(int edt_num, double milmicron, int unit_flag, int *p);
int edt__size_from_s_milmicron(int edt_num, const char *s_milmicron, int unit_flag, int *p);

#include "edt_stubs.h"
#include "edt_lyr_list.h"
#include "edt_gdisp.h"
#include "edt_gdisp_view.h"
#include "edt_gdisp_color.h"
#include "edt_lyr.h"
#include "edt_lyr_op.h"
#include "edt_lyr_merge.h"
#include "edt_lyr_create.h"
#include "edt_lyr_reg.h"
#include "edt_lyr_tools.h"
#include "edt_gdisp_zoom.h"
#include "edt_gdi.h"
#include "edt_rbsnap.h"
#include "edt_ffilter.h"
#include "edt_fselect.h"
#include "edt_fselect_ops2.h"
#include "edt_fselect_ops3.h"
#include "edt_fselect_trip.h"
#include "edt_eda.h"
#include "edt_eda_edit.h"
#include "edt_ffilter_adv.h"
#include "edt_fsearch.h"
#include "edt_efilter.h"
#include "edt_ufilter.h"
#include "edt_stp.h"
#include "edt_stp_fill.h"
#include "edt_notes.h"
#include "edt_fsingle.h"

#endif
