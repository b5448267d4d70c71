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

/* A main page holding one small list element of that name, for popups to
 * belong to; the application and the page layer are started first. */
inline int owner_page(const char *element_name)
{
    testApp();
    gui__page_init(nullptr, "");
    static gui_page_list_struc list_rec = {4, 0, nullptr, 1, nullptr};
    const gui_page_e_struc elems[] = {page_element(GUI_PAGE_E_LIST, element_name, &list_rec, nullptr, 0, -1), {}};
    gui_page_struc p{};
    p.bg = -1;
    int pd = -1;
    EXPECT_EQ(gui__page_create_main("Editor", "Editor", 0, 400, 300, &p, elems, &pd, nullptr, nullptr, 0), 0);
    return pd;
}

#endif
