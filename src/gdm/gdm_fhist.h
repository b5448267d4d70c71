/* gdm_fhist.h (included from gdm.h)
 *     The histogram popups (gdm_fhist.cpp): the features histogram popup, a
 *     tree of feature kinds by type with a total, and the lines (or slots)
 *     histogram popup, one text line per entry. The opener hands over the
 *     routines that build the entries and act on the rows the user chose;
 *     each chosen row becomes one feature filter.
 * Contract: a popup is addressed by its page number; the popup owns the
 * entries its build routine delivers (freed at the next update and when the
 * popup is released); the filters handed to a select routine are freed
 * after the call. Statuses: 161001 for a failed check or allocation;
 * failures of the opener's routines and the page layer are passed on. */
#ifndef JOX_GDM_FHIST_H
#define JOX_GDM_FHIST_H

#include "dml.h"
#include "gui.h"

#define GDM_FHIST_STATUS_ARG 161001 /* failed check or allocation */

/* Part codes of the set-sensitive calls. */
#define GDM_FHIST_PART_SELECT 10
#define GDM_FHIST_PART_HIGHLIGHT 11
#define GDM_FHIST_PART_UPDATE 12

struct f_hist;
struct l_hist;
struct f_filter;

/* The opener's routines: the entries to show; the chosen rows' filters with
 * (select flag, on flag) = (1, 1) "Select", (1, 0) "Unselect", (0, 1)
 * "Highlight"; "Turn Off". The lines select routine gets per filter the
 * length range (world units), the angle range (degrees) and the type (0
 * lines, 1 pads). The size routine gives a length in the editor's inch or
 * millimetre (unit flag 0: the editor's units). */
typedef int (*gdm_fhist_build_rtn)(int edt_num, int lyrid, struct f_hist **rows_p, int *num_p);
typedef int (*gdm_fhist_lin_build_rtn)(int edt_num, int lyrid, struct l_hist **rows_p, int *num_p, int *slots_p);
typedef int (*gdm_fhist_select_rtn)(int edt_num, int lyrid, int select, int on, const struct f_filter *filters,
                                    int num);
typedef int (*gdm_fhist_lin_select_rtn)(int edt_num, int lyrid, int select, int on, const int *min_len_array,
                                        const int *max_len_array, const double *min_angle_array,
                                        const double *max_angle_array, const int *filter_typ_array,
                                        const struct f_filter *filters, int num);
typedef int (*gdm_fhist_off_rtn)(int edt_num, int lyrid);
typedef int (*gdm_fhist_size_rtn)(int edt_num, int size, int unit_flag, double *inchmm_p);

/* ---- the features histogram popup ---- */

/* Opens a "Features Histogram Popup" under the parent page at (x, y) from
 * the parent element's top-left corner, filled and shown; the page goes
 * into *page_p. units: 0 inch, 1 metric. */
int gdm__fhist_open(int parent_pd, const char *parent_name, int x, int y, int edt_num, int lyrid, int units,
                    gdm_fhist_build_rtn build, gdm_fhist_select_rtn select, gdm_fhist_off_rtn off, int *page_p);
int gdm__fhist_show(int page);
int gdm__fhist_update(int page);
/* Updates only a visible popup. */
int gdm__fhist_refresh(int page);
/* Keeps the units; refreshes when they changed. */
int gdm__fhist_set_units(int page, int units);
/* The title text (none: kept) and, for a pixel of 0 or more, its colour. */
int gdm__fhist_set_title(int page, const char *text, int pixel);
int gdm__fhist_set_sensitive(int page, int flag, int part);
/* Releases the popup's record; with destroy set the page goes too. */
int gdm__fhist_close(int page, int destroy);
/* Closes and destroys every features popup of an editor. */
int gdm__fhist_close_edt(int edt_num);

/* ---- the lines (slots) histogram popup ---- */

/* As gdm__fhist_open; titled "Slots Histogram Popup" with the slots flag,
 * else "Lines Histogram Popup". The first size routine handed over is kept
 * for every lines popup of the run. */
int gdm__fhist_lin_open(int size_edt_num, int parent_pd, const char *parent_name, int x, int y, int edt_num,
                        int lyrid, int units, int slots, gdm_fhist_lin_build_rtn build,
                        gdm_fhist_lin_select_rtn select, gdm_fhist_off_rtn off, int *page_p,
                        gdm_fhist_size_rtn size_rtn);
int gdm__fhist_lin_show(int page, int edt_num);
int gdm__fhist_lin_update(int page, int edt_num);
int gdm__fhist_lin_refresh(int page, int edt_num);
int gdm__fhist_lin_set_units(int page, int units, int edt_num);
int gdm__fhist_lin_set_title(int page, const char *text, int pixel);
int gdm__fhist_lin_set_sensitive(int page, int flag, int part);
int gdm__fhist_lin_close(int page, int destroy);

/* ---- the tree of a features popup ---- */

/* The tree items of entries in the units (the top rows under items_p), with
 * each entry's row number written into line_nums (num entries long); free
 * with gdm__fhist_items_free. */
int gdm__fhist_items(const struct f_hist *entries, int num, int units, int *line_nums,
                     gui_qt_lview_list_struc *items_p);
void gdm__fhist_items_free(gui_qt_lview_list_struc *items);

#endif
