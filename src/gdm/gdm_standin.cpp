/* gdm_standin.cpp
 *     Stand-ins for the popups until they are built: the New Symbol,
 *     Symbol Replacement and Symbols Histogram popups record their calls
 *     for tests. */
#include "gdm.h"

#include "gui.h"

#include "dml.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
std::string trail;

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

/* gdm_fsym: the New Symbol and Symbol Replacement popups are not built:
 * opening and showing record their calls; the replacement popup hands out
 * page numbers from 200,000. */
int gdm__fsym_new_open(int page)
{
    note("fsym_new_open", page);
    return E_OK;
}

int gdm__fsym_repl_open(int parent_pd, const char *parent_name, int jobid, int, int, int units, int client,
                        gdm_fsym_repl_rtn, gdm_fsym_repl_close_rtn, int *page_p)
{
    (void)parent_pd, (void)units;
    GEN_ASSERT(L_PTR(page_p), GDM_FSYM_STATUS_ARG);
    static int last_repl_page = 200000;
    *page_p = ++last_repl_page;
    char buf[160];
    std::snprintf(buf, sizeof(buf), "fsym_repl_open %.40s %d %d;", parent_name ? parent_name : "", jobid, client);
    trail += buf;
    return E_OK;
}

int gdm__fsym_repl_show(int page)
{
    note("fsym_repl_show", page);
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
