/* edt_ffilter_adv.h (included from edt.h)
 *     The Features Filter popup's sub-popups on the filter "popup": the
 *     Advanced Filter popup (edt_ffilter_adv.cpp), the Attributes Filter popup
 *     (edt_ffilter_atr.cpp) and the include and exclude symbol lists with
 *     their Symbols Histogram popups and feature picks (edt_ffilter_syms.cpp).
 * None of them changes a filter record itself: every choice becomes one
 * journalled filter command ("filter_adv_set", "filter_atr_set", "filter_set"
 * or a reset) whose worker calls back to rewrite the popups. Values are shown
 * in the editor's display units and typed values converted back to world
 * units. An entry error rings the bell (50) and runs no command. Statuses:
 * 139001 a failed check, 139009 a length or area text that does not read,
 * 139010 a failed allocation. */
#ifndef JOX_EDT_FFILTER_ADV_H
#define JOX_EDT_FFILTER_ADV_H

#include "dml.h"

#define EDT_FFILTER_STATUS_NUMBER 139009 /* a length or area that does not read */

/* The Attributes Filter popup's condition kinds: none, boolean, text,
 * option, integer, float, float in inches, float in mils. */
#define EDT_ATR_KIND_NONE (-1)
#define EDT_ATR_KIND_FLT_INCH 5
#define EDT_ATR_KIND_FLT_MIL 6
/* More attribute groups than the group list holds. */
#define MAX_ATR_GROUPS 100

/* The symbol lists: 0 include and 1 exclude of the Features Filter popup,
 * 2 include and 3 exclude of the reference selection popup. */
#define EDT_SYMS_LISTS 4

struct gui_page_resp_struc;
struct dml_fsym_hist_struc;

/* ---- edt_ffilter_adv: the Advanced Filter popup ---- */

/* The editor of a filter popup's page (its data), or 139001. */
int edt__ffilter_page_editor(int pd, int *edt_num_p);
/* A filter popup's close routine: client value above 0 runs the reset
 * command on "popup", below 2 hides the page. */
int edt__ffilter_close_reset(int pd, const struct gui_page_resp_struc *resp, const char *reset_comm);
/* An element offered exactly when the editor's step has EDA data. */
int edt__ffilter_eda_sensitive(int edt_num, int pd, const char *name);

int edt__ffilter_adv_popup_open(int edt_num);
/* Writes every element (name null) or the one named from the filter. */
int edt__ffilter_adv_popup_fill(int edt_num, const char *name);
/* A criterion element changed: one "filter_adv_set" with its field. */
int edt__ffilter_adv_popup_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_adv_font_list(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_adv_font_list_cb(int edt_num, const char *font);
/* "Tabulated": the popup rebuilt as tabs or as one long form. */
int edt__ffilter_adv_popup_layout_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_adv_popup_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);

/* ---- edt_ffilter_atr: the Attributes Filter popup ---- */

int edt__ffilter_atr_popup_open(int edt_num);
/* "atr_filter_list" from the conditions of the filter "popup". */
int edt__ffilter_atr_conds_update(int edt_num);
/* "atr_name_list" from the job's definitions; reset shows the empty form. */
int edt__ffilter_atr_names_update(int edt_num, int reset);
int edt__ffilter_atr_form_show(int edt_num, int atr_num, int kind);
/* One condition given to "filter_atr_set" of a named filter and run. */
int edt__ffilter_atr_cmd_set(int edt_num, const char *name, const edt_atr_crit_struc *crit);
/* "Add": the condition of the selected attribute from its form. */
int edt__ffilter_atr_add(int edt_num);
/* The "Select Attribute by Group" list. */
int edt__ffilter_atr_group_list(int edt_num);
int edt__ffilter_atr_pick_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The pick's end: every attribute of one picked feature as a condition. */
int edt__ffilter_atr_picked(int edt_num, int data, int lyrid, const void *pick);
int edt__ffilter_atr_popup_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Compares two names (char * entries of an array) without regard to case. */
int edt__ffilter_name_cmp(const void *a, const void *b);

/* ---- edt_ffilter_syms: include and exclude symbol lists ---- */

/* The Symbols Histogram popup of a list kind (0 to 3); a visible one stays. */
int edt__ffilter_syms_hist_open(int pd, int kind);
/* The buttons "Include Symbols : " and "Exclude Symbols : " of either popup. */
int edt__ffilter_syms_list_open(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Chosen symbols into a list kind, replacing it or added after ";". */
int edt__ffilter_syms_set(int edt_num, const struct dml_fsym_hist_struc *hist, int num, int kind, int add);
/* The Symbols Histogram popup's routines: replace, add, closed. */
int edt__ffilter_syms_hist_ok(const struct dml_fsym_hist_struc *hist, int num, int edt_num, int page);
int edt__ffilter_syms_hist_add(const struct dml_fsym_hist_struc *hist, int num, int edt_num, int page);
int edt__ffilter_syms_hist_chosen(const struct dml_fsym_hist_struc *hist, int num, int edt_num, int page, int add);
int edt__ffilter_syms_hist_closed(int edt_num, int page);
/* The pick buttons (client value 0 to 3) and the pick's end. */
int edt__ffilter_syms_pick(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_syms_picked(int edt_num, int data, int lyrid, const void *pick);
/* A symbol list text given to "filter_set" on "popup"; a refused one brings
 * the popup's fields back from the filter. */
int edt__ffilter_popup_syms_field_set(int edt_num, const char *name, const char *text);

#endif
