/* edt_ffilter_popup.cpp
 *     The Features Filter popup on the filter "popup": each choice becomes
 *     one journalled filter command; the commands' workers recolour the
 *     tool-bar button "filter" and the popup's part buttons. */
#include "edt.h"

#include "gui.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#define ARG EDT_FFILTER_STATUS_ARG

static int set_bg(int pd, const char *name, int in_force)
{
    GEN_RAISE(gui__page_set_bg_color(pd, name, in_force ? EDT_FFILTER_BG_IN_FORCE : EDT_FFILTER_BG_USUAL));
    return E_OK;
}

/* edt__ffilter_popup_update
 *     After a filter command on "popup": the tool-bar button "filter" is
 *     coloured while the filter restricts anything, and the popup's
 *     "attributes", "advanced" and "components" while their parts are in
 *     force. */
int edt__ffilter_popup_update(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->page < 0)
        return E_OK;
    edt_f_filter *entry = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, &entry, nullptr));
    const f_filter *filter = &entry->f_filter;
    int basic = 0, adv = 0, comp = 0;
    GEN_RAISE(dml__f_filter_is_active(edt->work_lyr, filter, &basic));
    GEN_RAISE(dml__f_a_filter_is_active(filter, &adv));
    GEN_RAISE(dml__f_e_filter_is_active(edt->work_lyr, filter, &comp));
    GEN_RAISE(set_bg(edt->page, "filter", basic || adv || comp || entry->profile != 0));
    if (edt->ffilter_page < 0)
        return E_OK;
    GEN_RAISE(set_bg(edt->ffilter_page, "attributes", filter->fatr_filter.num_elem > 0));
    GEN_RAISE(set_bg(edt->ffilter_page, "advanced", adv));
    GEN_RAISE(set_bg(edt->ffilter_page, "components", comp));
    return E_OK;
}

/* edt__ffilter_popup_open
 *     Shows the Features Filter popup, made at the first opening. */
int edt__ffilter_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->page < 0)
        return E_OK;
    return E_OK;
}
