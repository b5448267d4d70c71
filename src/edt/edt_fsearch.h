/* edt_fsearch.h (included from edt.h)
 *     Finding and listing selected things: the Search popup that steps an
 *     editor through the features of one layer passing the filter "popup",
 *     the two commands that name a feature by layer and index and the hand-
 *     off of a feature selected by index to the feature measurement
 *     (edt_ffilter_search.cpp); the filter features histogram over the
 *     selection, whose rows select, unselect or highlight through the named
 *     filter "ffilter_histogram" (edt_ffilter_hist.cpp); the lists of the
 *     selected components' part numbers and reference designators of the
 *     component edit page (edt_fselect_comp.cpp).
 * Statuses: 139001 a failed check of the Search popup and the histogram
 * (131001 a bad editor opening the histogram), 124001 a bad editor or index
 * of "sel_layer_feat", 139019 a component number beyond its side; the lists:
 * 141001 the rebuilds, 152001 the selecting routines, 133001 the page
 * refresh and the record, 230001 a component without its extension data,
 * 133046 no EDA data for an operation on chosen components. */
#ifndef JOX_EDT_FSEARCH_H
#define JOX_EDT_FSEARCH_H

#include "dml.h"

#define EDT_FSEARCH_STATUS_SEL 124001
#define EDT_FSEARCH_STATUS_COMP 139019 /* a component number beyond its side */

/* The words of a search record (edt_struc::search[0] for the Search popup,
 * search[1] for the component search bar); words 3 and 4 of search[1] are
 * the bar's saved positions of the top and bottom side (edt_efilter.h). */
#define EDT_SEARCH_PAGE 0      /* -1 until the popup is first opened */
#define EDT_SEARCH_LYR 1       /* NULL_DID when none */
#define EDT_SEARCH_CUR 2       /* the index the search stands on, -1 none */
#define EDT_SEARCH_SIDE 5      /* the component search bar's side, -1 none */
#define EDT_SEARCH_AUTO_ZOOM 6 /* 1: a step also zooms, 0: it only pans */
#define EDT_SEARCH_WORDS 7

#define EDT_FHIST_FILTER "ffilter_histogram"

/* ---- edt_ffilter_search: the Search popup and selection by index ---- */

/* Both search records as the editor window sets them: no page, no layer,
 * no index, "Auto Zoom" on. */
int edt__ffilter_search_init(int edt_num);
/* The record of a page: the component search popup's, else the Search
 * popup's; null for a bad editor. */
int32_t *edt__ffilter_search_rec(int edt_num, int page);
int edt__ffilter_search_open(int edt_num);
int edt__ffilter_search_update(int edt_num);
int edt__ffilter_search_index_show(int edt_num, int page);
int edt__ffilter_search_goto(int edt_num, int auto_zoom, int lyrid, int old_ind, int new_ind, int pan, int act,
                             int select);
int edt__ffilter_cmd_sel_layer_feat(int edt_num, int lyrid, int index, int select);
int edt__ffilter_cmd_pan_feat(int edt_num, int auto_zoom, int lyrid, int index);
int edt__ffilter_measure_pick(int edt_num, int lyrid, int index);
/* 139019 when a component layer's side of the editor's step has fewer than
 * n components. */
int edt__ffilter_search_comp_check(int edt_num, int lyrid, int n);

/* Page callbacks. */
int edt__ffilter_search_layer_pb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_search_layer_cb(int edt_num, int lyrid);
int edt__ffilter_search_step(int page, int act, int select, int backward);
int edt__ffilter_search_select(int page, int select);
int edt__ffilter_search_index_cb(int page, const char *text);
int edt__ffilter_search_zoom_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_search_close(int pd, const char *name, struct gui_page_resp_struc *resp);

/* ---- edt_ffilter_hist: the filter features histogram ---- */

int edt__ffilter_hist_open(int edt_num);
int edt__ffilter_hist_units(int edt_num);
/* The histogram of the selected features of the affected layers; the
 * caller frees the rows with GEN_FREE. */
int edt__ffilter_hist_compute(int edt_num, int value, f_hist **rows_p, int *num_p);
/* Mode 1 selects (select 1) or unselects (0) the features passing each
 * row's filter, mode 0 highlights them (select 1). */
int edt__ffilter_hist_apply(int edt_num, int value, int mode, int select, const f_filter *rows, int num);
int edt__ffilter_hist_clear(int edt_num, int value);

/* ---- edt_fselect_comp: lists of selected components ---- */

#define EDT_COMP_LIST_LEN 6400
#define EDT_COMP_LIST_STATUS_LIST 141001
#define EDT_COMP_LIST_STATUS_SEL 152001
#define EDT_COMP_LIST_STATUS_EXT 230001
#define EDT_COMP_LIST_STATUS_NO_EDA 133046

/* The component-edit record of an editor (edt_struc::edit_comp_p). */
struct edt_edit_comp_struc {
    int32_t page;             /* the component edit page, -1 none */
    char *selected_list;      /* part numbers, EDT_COMP_LIST_LEN, on first use */
    char *selected_comp_list; /* reference designators */
    char *edit_changed_list;  /* part numbers of edited components */
};

int edt__fselect_comp_init(int edt_num);
int edt__fselect_comp_free(int edt_num);
int edt__fselect_list_has(const char *list, const char *item, int *found_p);
int edt__fselect_comp_pn_list(int edt_num);
int edt__fselect_comp_pn_list_v(int edt_num);
int edt__fselect_comp_ref_list(int edt_num);
int edt__fselect_comp_page_refresh(int page, int edt_num);
int edt__fselect_comp_lib_lyr(int edaid, int side);
int edt__fselect_comp_select_pn(int edt_num, int changed, const char *text, int rebuild);
int edt__fselect_comp_select_pn_v(int edt_num);
int edt__fselect_comp_select_ref(int edt_num);
int edt__fselect_comp_select_ref_v(int edt_num);
int edt__fselect_comp_lists_alloc(int edt_num, char **selected_list_p, char **selected_comp_list_p);
int edt__fselect_comp_lists_clear(int edt_num);
int edt__fselect_comp_single_name(int edt_num, char *name);

#endif
