/* edt_ffilter.h (included from edt.h)
 *     The filter side of an editor's feature selection: its table of named
 *     feature filters and the six filter commands (edt_ffilter.cpp), its
 *     seven selection options with their popup and the pile-up switch
 *     (edt_ffilter_opts.cpp), filter records written as command lines or run
 *     as commands (edt_ffilter_cmd.cpp), and the Features Filter popup on the
 *     filter "popup" (edt_ffilter_popup.cpp).
 * Names of named filters compare without regard to case. Every routine takes
 * the editor number first and returns a status: edt_ffilter 139000 (1 a
 * failed check, 4 no filter of that name, 5 a full condition list, 10 a
 * failed allocation). */
#ifndef JOX_EDT_FFILTER_H
#define JOX_EDT_FFILTER_H

#include "dml.h"

#define EDT_FFILTER_STATUS_ARG 139001
#define EDT_FFILTER_STATUS_NONE 139004  /* no named filter of that name */
#define EDT_FFILTER_STATUS_FULL 139005  /* 100 attribute conditions already */
#define EDT_FFILTER_STATUS_ALLOC 139010 /* the table could not grow */

#define EDT_FFILTER_NAME_LEN 64
#define EDT_FFILTER_POPUP "popup"
#define EDT_FFILTER_COMP_SEARCH "comp_search_filter"
#define EDT_FFILTER_HISTOGRAM "histogram"
#define EDT_FFILTER_NULL "NULL_FILTER"

/* Further kinds of a typed argument (as the command language's): a world
 * size shown in inches or millimetres, one shown in mils or microns, an
 * area in square world units shown in square inches or millimetres, and an
 * option set as a bit mask. */
#define EDT_ARG_SIZE 8
#define EDT_ARG_SIZE_MIL 9
#define EDT_ARG_AREA 10
#define EDT_ARG_OPTIONS 11
#define EDT_FFILTER_STATUS_ATR_KIND 126001 /* a condition of no known type */

/* Element backgrounds of the filter popups (rrggbb). */
#define EDT_FFILTER_BG_USUAL 608585
#define EDT_FFILTER_BG_IN_FORCE 990000
#define EDT_FFILTER_BG_FIELD 999980

/* One named filter of an editor; an entry whose name is empty is free. */
struct edt_f_filter {
    char name[EDT_FFILTER_NAME_LEN + 1];
    struct f_filter f_filter; /* owned */
    int32_t profile;          /* 0 all features, 1 inside the step profile, 2 outside */
};

/* The selection options, option indexes of the "sel_options" fields. */
#define FFILTER_SEL_CLEAR_AFTER 0
#define FFILTER_SEL_CLEAR_NONE 1
#define FFILTER_SEL_DISPLAY_LAYERS 0
#define FFILTER_SEL_DISPLAY_ALL 1
#define FFILTER_SEL_AREA_INSIDE 0
#define FFILTER_SEL_AREA_OUTSIDE 1
#define FFILTER_SEL_FEATURE_NEXT 0
#define FFILTER_SEL_FEATURE_POPUP 1
#define FFILTER_SEL_AREA_SELECT 0
#define FFILTER_SEL_AREA_UNSELECT 1
#define COMP_PKG_SELECT 0
#define COMP_RLQ_SELECT 1
#define COMP_CPN_SELECT 2
#define FFILTER_ORDER_NUM 0
#define FFILTER_ORDER_INCLUSION 1
#define FFILTER_ORDER_POPUP 2
struct ffilter_sel_opts_struc {
    int32_t clear_mode;
    int32_t display_mode;
    int32_t area_inout;
    int32_t feature_select;
    int32_t area_select;
    int32_t components_select;
    int32_t components_order;
};

/* Attribute condition of a named filter, as the "filter_atr_set" handler
 * reads it. */
struct edt_atr_crit_struc {
    int32_t atr_num;
    int32_t type; /* DML_ATR_TYPE_* */
    int32_t condition;
    union {
        struct {
            char txt[200];
        } t;
        int32_t opt;
        struct {
            int32_t min, max;
        } i;
        struct {
            double min, max;
        } f;
    } u;
};

/* Advanced criteria of a named filter, in the order of the command's fields. */
enum {
    EDT_ADV_MIN_DX, EDT_ADV_MAX_DX, EDT_ADV_MIN_DY, EDT_ADV_MAX_DY, EDT_ADV_MIN_LENGTH, EDT_ADV_MAX_LENGTH,
    EDT_ADV_MIN_WIDTH, EDT_ADV_MAX_WIDTH, EDT_ADV_MIN_T_ANG, EDT_ADV_MAX_T_ANG, EDT_ADV_MIN_SWEEP,
    EDT_ADV_MAX_SWEEP, EDT_ADV_MIN_DIAMETER, EDT_ADV_MAX_DIAMETER, EDT_ADV_CW, EDT_ADV_ANGLES, EDT_ADV_MIRROR,
    EDT_ADV_MIN_ANGLE, EDT_ADV_MAX_ANGLE, EDT_ADV_MIN_RESIZE, EDT_ADV_MAX_RESIZE, EDT_ADV_MIN_ISLANDS,
    EDT_ADV_MAX_ISLANDS, EDT_ADV_MIN_HOLES, EDT_ADV_MAX_HOLES, EDT_ADV_MIN_EDGES, EDT_ADV_MAX_EDGES,
    EDT_ADV_MIN_AREA, EDT_ADV_MAX_AREA, EDT_ADV_STRING, EDT_ADV_FONT, EDT_ADV_MIN_STRLEN, EDT_ADV_MAX_STRLEN,
    EDT_ADV_BARCODE, EDT_ADV_SELECT, EDT_ADV_ATR, EDT_ADV_ATR_NAME, EDT_ADV_ATR_VAL, EDT_ADV_TBSM,
    EDT_ADV_DRILLED, EDT_ADV_NUM
};

/* The values of "filter_adv_set": sizes in world units, counts and option
 * bit masks in ival; angles, sweeps and the two areas (square world units)
 * in dval; texts owned by the caller. */
struct edt_a_filter_struc {
    int32_t ival[EDT_ADV_NUM];
    double dval[EDT_ADV_NUM];
    char *text[EDT_ADV_NUM];
};

/* ---- edt_ffilter: the table of named filters and the filter commands ---- */

/* Opening: the table with "popup" and "comp_search_filter", the selection
 * options all 0, no popups. Closing: every filter, the table, the options. */
int edt__ffilter_init(int edt_num);
int edt__ffilter_free(int edt_num);
/* The entry and its filter by name (null matches the empty name); 139004. */
int edt__ffilter_find(int edt_num, const char *name, edt_f_filter **entry_p, f_filter **filter_p);
/* The filter of that name, created passing everything when missing. */
int edt__ffilter_create(int edt_num, const char *name, f_filter **filter_p);

/* The workers of "filter_set", "filter_reset", "filter_adv_set",
 * "filter_adv_reset", "filter_atr_set" and "filter_atr_reset": a part whose
 * given flag is 0 stays as it is; dcode -1 is no d-code. */
int edt__ffilter_filter_set(int edt_num, const char *name, int update, int active_given, int active,
                            int types_given, int line, int pad, int surface, int arc, int text, int pol_given,
                            int positive, int negative, int include_given, const char *include,
                            int exclude_given, const char *exclude, int profile_given, int profile,
                            int dcode_given, int dcode);
int edt__ffilter_reset(int edt_num, const char *name);
int edt__ffilter_filter_adv_set(int edt_num, const char *name, int update, const edt_a_filter_struc *a,
                                const int *given);
int edt__ffilter_filter_adv_reset(int edt_num, const char *name);
int edt__ffilter_filter_atr_set(int edt_num, const char *name, const edt_atr_crit_struc *crit);
int edt__ffilter_filter_atr_reset(int edt_num, const char *name);

/* The popup's filter fields from the filter "popup" (also after "units"). */
int edt__ffilter_popup_filter_refresh(int edt_num);
int edt__ffilter_popup_dcode_refresh(int edt_num);
int edt__ffilter_popup_units(int edt_num);
/* The layer a filter's attribute conditions are checked with. */
int edt__ffilter_check_lyr(int edt_num);
/* Parses a symbol list text (null accepted) and returns the parse status. */
int edt__ffilter_check_syms(const char *syms, int units);

/* ---- edt_ffilter_opts: selection options ---- */

/* The editor's options; a record of zeros for an editor without them. */
const ffilter_sel_opts_struc *edt__ffilter_sel_opts(int edt_num);
int edt__ffilter_sel_options(int edt_num, int clear_mode, int display_mode, int area_inout, int feature_select,
                             int area_select, int components_select, int components_order);
int edt__ffilter_sel_options_popup(int edt_num);
int edt__ffilter_sel_options_refresh(int edt_num);
int edt__ffilter_sel_options_apply(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_sel_options_close(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_pileup_toggle(int edt_num);
int edt__ffilter_pileup_options(int edt_num, int *feat_select_p, int *comp_order_p);

/* ---- edt_ffilter_cmd: filter records as commands ---- */

/* The lines that rebuild a filter under a name ("filter_set", then
 * "filter_adv_set", "filter_comp_set" when in force, then one
 * "filter_atr_set" per condition); the caller frees them with
 * gen__str_list_free. */
int edt__ffilter_cmd_lines(int edt_num, const char *name, const f_filter *filter, int profile, int update_popup,
                           char ***lines_p, int *num_p);
int edt__ffilter_line_filter_set(int edt_num, const char *name, const f_filter *filter, int profile,
                                 int update_popup, char **line_p, int *created_p);
int edt__ffilter_line_adv_set(int edt_num, const char *name, const f_filter *filter, int update_popup,
                              char **line_p, int *created_p);
int edt__ffilter_line_comp_set(int edt_num, const char *name, const f_filter *filter, int update_popup,
                               char **line_p, int *created_p);
int edt__ffilter_line_atr_set(int edt_num, const char *name, const dml_fatr_filter_elem *fatr_e, char **line_p,
                              int *created_p);
/* Runs "filter_set" (and "filter_adv_set" for the angle and resize ranges). */
int edt__ffilter_cmd_filter_set(int edt_num, const char *name, const f_filter *filter, int profile);
int edt__ffilter_cmd_filter_highlight(int edt_num, int lyrid, const char *name, int lines_only, int ovals_only,
                                      int min_len, int max_len, double min_angle, double max_angle);

/* ---- edt_ffilter_popup: the Features Filter popup ---- */

int edt__ffilter_popup_open(int edt_num);
int edt__ffilter_popup_update(int edt_num);
/* Gives one field of "filter_set" on "popup" (kind EDT_ARG_OPTION, EDT_ARG_TEXT
 * or EDT_ARG_OPTIONS with a bit mask) and runs it. */
int edt__ffilter_popup_field_set(int edt_num, const char *field, int kind, ...);
int edt__ffilter_popup_dcode_set(int edt_num, const char *text);
int edt__ffilter_popup_dcode_list(int edt_num);
int edt__ffilter_popup_dcode_chosen(int edt_num, const char *line);
int edt__ffilter_popup_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);

#endif
