/* jox_main_hooks.cpp
 *     The small routines the viewer's main module hands to other modules: the
 *     progress callback behind the progress popup, the login name, and the mode
 *     predicates of the command language (the viewer always runs view-only). */
#include "jox.h"

#include "gui.h"

#include <cmath>

static int progress_dialog = 0; /* the progress popup is up */

/* jox__main_progress
 *     The progress callback: opens, updates and closes the progress popup and
 *     passes the popup's cancel back through *stop. Returns 0. */
int jox__main_progress(const char *name, int, int ended, double position, double total, const char *title,
                       int title_set, int show, int flag3, int *stop)
{
    if (stop)
        *stop = 0;
    if (ended) {
        if (progress_dialog) {
            gui__util_progress_close();
            progress_dialog = 0;
        }
        return E_OK;
    }
    if (!progress_dialog && show) {
        GEN_RAISE(gui__util_progress_open(name, 0.0, 1, 0, flag3));
        progress_dialog = 1;
    }
    if (show) {
        double pct = total > 0 ? position / total * 100.0 : 0.0;
        int percent = (int)std::lround(pct);
        if (percent > 100)
            percent = 100;
        GEN_RAISE(gui__util_progress_update(name, title, title_set, flag3, percent));
    }
    if (stop && gui__util_progress_cancelled())
        *stop = 1;
    return E_OK;
}

/* jox__main_login_name
 *     The login name the data model records: always "jox". */
const char *jox__main_login_name(void)
{
    return "jox";
}

/* jox__main_isvo
 *     The view-mode predicate: the viewer always runs view-only. */
int jox__main_isvo(int)
{
    return 1;
}

/* jox__main_isdo
 *     The direct-access predicate: never. */
int jox__main_isdo(int)
{
    return 0;
}
