/* edt_efilter.h (included from edt.h)
 *     The component part of an editor's named filters: the commands
 *     "filter_comp_set" and "filter_comp_reset" and their workers, the
 *     Components Filter Popup with its names histograms and its picking of
 *     a value in the graphic view, the component search that steps to the
 *     next component of a side passing a filter, the selection and
 *     highlight of the components passing a filter, and the name a picked
 *     component is selected by (edt_efilter.cpp).
 * May call dml (the component test and search) and gui (the popup). Every
 * routine returns a status: 150001 a failed check, 150003 a number that
 * does not read, 150004 a search that cannot go on; callee statuses pass
 * up with a trace. Texts handed in stay the caller's. */
#ifndef JOX_EDT_EFILTER_H
#define JOX_EDT_EFILTER_H

#include "dml.h"

#define EDT_EFILTER_STATUS_ARG 150001    /* bad editor, field code, kind or pin type */
#define EDT_EFILTER_STATUS_NUMBER 150003 /* a typed number that does not read */
#define EDT_EFILTER_STATUS_NONE 150004   /* no search layer, or not a component layer */

#define EDT_EFILTER_TEXT_LEN 4999 /* the longest text of a name field */
#define EDT_EFILTER_NO_ANGLE 360.1 /* no special rotation (and no tolerance) */

/* The search record's saved positions of the component search bar. */
#define EDT_SEARCH_TOP_POS 3
#define EDT_SEARCH_BOT_POS 4

/* Component criteria given to "filter_comp_set": a given flag and a value
 * for each field. Sizes are world units; pin_type is the pin type mask
 * (2 << k for the index k from 1 to 7, 20 for "Recommended", 0 or 1 for
 * "All"); side is 0 top, 1 bottom, 2 both. Texts stay the caller's. */
#define EDT_COMP_NAMES 10
struct edt_comp_crit_struc {
    int32_t names_given[EDT_COMP_NAMES]; /* ref_des, pkg, part, net, cpn, ipn, mpn, vendor, rpkg, bpkg */
    const char *names[EDT_COMP_NAMES];
    int32_t size_given[6]; /* min/max length, min/max width, min/max pitch */
    int32_t size[6];
    int32_t pins_given[2];
    int32_t pins[2];
    int32_t angles_given, angles;
    int32_t mirror_given, mirror;
    int32_t pin_type_given, pin_type;
    int32_t spec_angle_given;
    double spec_angle;
    int32_t spec_angle_tol_given;
    double spec_angle_tol;
    int32_t side_given, side;
};

/* Value kinds of a popup field. */
#define EDT_EFILTER_KIND_TEXT 0
#define EDT_EFILTER_KIND_DIST 1
#define EDT_EFILTER_KIND_INT 2
#define EDT_EFILTER_KIND_OPTIONS 3
#define EDT_EFILTER_KIND_REAL 4

/* ---- the commands' workers ---- */

/* edt__efilter_comp_set
 *     Stores the given criteria in the named filter (created when missing);
 *     refills the popup when asked and the filter is "popup". */
int edt__efilter_comp_set(int edt_num, const char *name, int update, const edt_comp_crit_struc *crit);
/* The component part of the named filter back to its defaults. */
int edt__efilter_comp_reset(int edt_num, const char *name);
/* Editor start: the filter "comp_search_filter". */
int edt__efilter_init(int edt_num);

/* ---- the Components Filter Popup ---- */

int edt__efilter_popup_open(int edt_num);
/* Sets the popup's elements named field (every one when null) from the
 * filter "popup"; nothing without a popup. */
int edt__efilter_popup_fill(int edt_num, const char *field);
int edt__efilter_popup_update(int edt_num, const char *field);
/* The popup's page, -1 before its first opening. */
int edt__efilter_popup_page(int edt_num);
int edt__efilter_popup_field_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__efilter_field_hist(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__efilter_pick_start(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__efilter_reset_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__efilter_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__efilter_hist_replace_cb(int edt_num, int hist_page);
int edt__efilter_hist_append_cb(int edt_num, int hist_page);
int edt__efilter_hist_to_field(int edt_num, int hist_page, int append);
/* The feature pick's callback: pick is an edt_gsnap_ge_struc. */
int edt__efilter_pick_cb(int edt_num, int data, int lyrid, const void *pick);

/* Issues "filter_comp_set" on "popup" for one field (code of the field
 * table) with a typed text, or with the chosen option indexes. */
int edt__efilter_issue_field(int edt_num, int code, const char *text, const int *opts, int num_opts);
int edt__efilter_pin_type_mask(int index, int *mask_p);
int edt__efilter_pin_type_index(int mask, int *index_p);
int edt__efilter_names_join(const f_filter_names *list, char *buf, int size);

/* ---- the component search ---- */

/* One step of the search of page (the component search bar's, else the
 * Features Filter popup's search) to the next component passing its filter. */
int edt__efilter_comp_search(int page, int act, int select, int backward);
/* After the editor's layers changed: a side no longer displayed starts
 * again from its first component. */
int edt__efilter_search_reset(int edt_num);
int edt__efilter_search_filter_reset(int page);
int edt__efilter_search_step_back(int edt_num);

/* ---- components passing a filter ---- */

/* edt__eda_filter_comps
 *     Selects (action 1), unselects (0) or highlights (2) the components of
 *     a component layer's side that pass a filter; counts them and grows
 *     *box_p by their boxes. */
int edt__eda_filter_comps(int edt_num, int lyrid, const f_filter *filter, int action, int placed_only, int *count_p,
                          mat_limits_struc *box_p);
/* The CAD package (0), parts-library package (1) or customer part number
 * (2) of a component of a component layer, empty when it has none. */
int edt__eda_comp_select_name(int edt_num, int lyrid, int comp_num, int select_type, char *name, int size);

#endif
