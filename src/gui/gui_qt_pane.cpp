/* gui_qt_pane.cpp
 *     Layout switches of the toolkit used by the page layer: the fixed-geometry
 *     switch of pages at absolute positions, and the size policy and stretch of
 *     the panes of a splitter. */
#include "gui_qt_p.h"

#include <QSplitter>

namespace
{
int fixed_geometry = 0;
}

/* gui__qt_set_fixed_geometry
 *     Widgets placed while the switch is on keep the geometry they are given. */
int gui__qt_set_fixed_geometry(int flag)
{
    fixed_geometry = flag ? 1 : 0;
    return E_OK;
}

int gui__qt_fixed_geometry(void)
{
    return fixed_geometry;
}

/* gui__qt_splitter_pane
 *     Gives a pane the size policy of its splitter's orientation: it stretches
 *     along the splitter. Returns 0, or 30501 when the second is no splitter. */
int gui__qt_splitter_pane(void *w, void *splitter)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *pane = zWidget(w);
    QSplitter *s = qobject_cast<QSplitter *>(zObject(splitter));
    if (pane == nullptr || s == nullptr)
        return GUI_QT_STATUS_ARG;
    QSizePolicy p = pane->sizePolicy();
    if (s->orientation() == Qt::Vertical)
        p.setVerticalPolicy(QSizePolicy::Expanding);
    else
        p.setHorizontalPolicy(QSizePolicy::Expanding);
    pane->setSizePolicy(p);
    return E_OK;
}

/* gui__qt_splitter_last_stretches
 *     A resize of the splitter goes to its last pane: the others keep their
 *     size. Returns 0, or 30501 when the widget is no splitter. */
int gui__qt_splitter_last_stretches(void *splitter)
{
    if (gui__x_no_display())
        return E_OK;
    QSplitter *s = qobject_cast<QSplitter *>(zObject(splitter));
    if (s == nullptr)
        return GUI_QT_STATUS_ARG;
    for (int i = 0; i < s->count(); i++)
        s->setStretchFactor(i, i == s->count() - 1 ? 1 : 0);
    return E_OK;
}
