/* Small helpers of the page-layer tests: an element description with fixed
 * or free layout values, and running deferred deletions and pending events. */
#ifndef JOX_GUI_PAGE_FIXTURE_H
#define JOX_GUI_PAGE_FIXTURE_H

#include "gui_test_app.h"

/* An element of a type; layout -2 keeps the widget's natural size, -1 lets it
 * stretch (the height stays natural). */
inline gui_page_e_struc page_element(unsigned int type, const char *name, void *ext, const char *text = nullptr,
                                     short row = 0, short layout = -2)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = e.fg = -1;
    e.text = text;
    e.row = row;
    e.min_height = layout;
    e.max_height = -2;
    e.min_width = e.max_width = layout;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

/* Runs the deferred deletions and the pending events. */
inline void settle()
{
    for (int i = 0; i < 3; i++) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

#endif
