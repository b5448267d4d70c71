/* gdm_standin.cpp
 *     Stand-ins for the popups until they are built: start-up services, and the
 *     entity attributes popup, which keeps its two routines and records its
 *     calls for tests. */
#include "gdm.h"

#include "gui.h"

#include "dml.h"

#include <cstdio>
#include <string>
#include <vector>

int gdm__fsym_init(void *rtn)
{
    (void)rtn;
    return E_OK;
}

namespace {
std::string trail;
gdm_etr_exec_rtn etr_exec = nullptr;
gdm_etr_close_rtn etr_close = nullptr;

void note(const char *what, int id)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "%s %d;", what, id);
    trail += buf;
}
} // namespace

const char *gdm__standin_trail(void)
{
    return trail.c_str();
}

void gdm__standin_trail_clear(void)
{
    trail.clear();
}

int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p)
{
    GEN_ASSERT(L_PTR(etr_exec_p), GDM_ETR_STATUS_ARG);
    GEN_ASSERT(L_PTR(etr_exec_close_p), GDM_ETR_STATUS_ARG);
    etr_exec = etr_exec_p;
    etr_close = etr_exec_close_p;
    note("etr_init", 0);
    return E_OK;
}

int gdm__etr_open(int id)
{
    GEN_ASSERT(id != -1 && L_PTR(etr_exec), GDM_ETR_STATUS_ARG);
    note("etr_open", id);
    return E_OK;
}

int gdm__etr_refresh(int id)
{
    note("etr_refresh", id);
    return E_OK;
}

/* gdm_fsym: the editor's symbol popup is not built; closing it only records. */
int gdm__fsym_popup_close(int page)
{
    note("fsym_popup_close", page);
    return E_OK;
}

/* gdm_fsym: the Symbols Histogram popup is not built: opening records the
 * number of entries, the placement element and the client, and hands out a
 * page number that counts as a visible popup from then on. */
namespace {
std::vector<int> fsym_hist_pages;
}

int gdm__fsym_hist_open(const dml_fsym_hist_struc *hist, int num, int units, int parent_pd, const char *elem, int,
                        int, int, int, int client, gdm_fsym_hist_sel_rtn replace_rtn, gdm_fsym_hist_sel_rtn add_rtn,
                        gdm_fsym_hist_close_rtn close_rtn, int *page_p)
{
    (void)units, (void)parent_pd;
    GEN_ASSERT(L_PTR(page_p) && num >= 0 && (num == 0 || L_PTR(hist)) && L_PTR(replace_rtn) && L_PTR(add_rtn) &&
                   L_PTR(close_rtn),
               GDM_FSYM_STATUS_ARG);
    static int last_page = 100000;
    *page_p = ++last_page;
    fsym_hist_pages.push_back(*page_p);
    char buf[200];
    std::snprintf(buf, sizeof(buf), "fsym_hist_open %d %.60s %d;", num, elem ? elem : "", client);
    trail += buf;
    return E_OK;
}

int gdm__fsym_hist_is_shown(int page, int *exists_p, int *visible_p)
{
    GEN_ASSERT(L_PTR(exists_p) && L_PTR(visible_p), GDM_FSYM_STATUS_ARG);
    bool known = false;
    for (int p : fsym_hist_pages)
        known = known || p == page;
    *exists_p = *visible_p = known ? 1 : 0;
    return E_OK;
}
