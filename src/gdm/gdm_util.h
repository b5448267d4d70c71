/* gdm_util.h (included from gdm.h)
 *     The Layers Filter Popup (gdm_util.cpp): a popup that builds a matrix
 *     layer filter by clicking (contexts, sides, polarities, layer types,
 *     drill types for drill and rout layers, HDI types for copper layers, or
 *     a predefined combination) and hands it to its opener's routine on
 *     "Ok" and "Apply".
 * Contract: a popup is addressed by its page number; the filter handed out
 * carries only the masks (every name field zero); a mask of -1 chooses every
 * button when it is written into the page, and reading three chosen sides
 * gives the side mask -1. Statuses: 166001 for a failed check or
 * allocation; failures of the routine and the page layer are passed on. */
#ifndef JOX_GDM_UTIL_H
#define JOX_GDM_UTIL_H

#include "dml.h"
#include "gui.h"

#define GDM_UTIL_STATUS_ARG 166001

/* The opener's routine: its client value and the filter read from the page. */
typedef int (*gdm_util_lf_rtn)(int client, const dml_lst_filter_struc *filter);

/* One popup: its page (-1 free), the client value and the routine. */
struct gdm_util_lf_struc {
    int32_t page;
    int32_t client;
    gdm_util_lf_rtn cb;
};

int gdm__util_lf_open(int parent_pd, const char *parent_name, int x, int y, int client, gdm_util_lf_rtn cb,
                      int *page_num_p);
int gdm__util_lf_show(int page_num, const dml_lst_filter_struc *filter);
int gdm__util_lf_close(int page_num);
int gdm__util_lf_elements(const gui_page_e_struc **elements_p);
int gdm__util_lf_attach(int page_num, int client, gdm_util_lf_rtn cb);
int gdm__util_lf_read(int page_num, dml_lst_filter_struc *filter);
int gdm__util_lf_load(int page_num, const dml_lst_filter_struc *filter);

#endif
