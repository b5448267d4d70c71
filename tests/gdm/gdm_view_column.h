/* gdm_view_column.h
 *     What a graphic view's page gives its drawing area inside the widget
 *     that holds the page: the sizes of the page (its form "view"), of the
 *     form that holds the area "da" with its title and coordinates lines, of
 *     the area and of its picture; the number of lines shown; and the height
 *     of that form that neither the area nor the lines take. */
#ifndef JOX_TEST_GDM_VIEW_COLUMN_H
#define JOX_TEST_GDM_VIEW_COLUMN_H

#include "gui/gui_test_app.h"

#include <QLabel>
#include <ostream>

inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " x " << s.height();
}

struct gdm_view_column {
    QSize page, form, area, picture;
    int lines = 0;
    int free = -1;
};

inline gdm_view_column gdm_view_column_of(QWidget *holder)
{
    gdm_view_column c;
    QWidget *page = holder ? holder->findChild<QWidget *>("view") : nullptr;
    ZDrawArea *da = page ? page->findChild<ZDrawArea *>("da") : nullptr;
    if (da == nullptr)
        return c;
    QWidget *form = da->parentWidget();
    c.page = page->size();
    c.form = form->size();
    c.area = da->size();
    c.picture = da->picture().size();
    int used = da->height();
    for (const char *name : {"title", "coords"}) {
        const QLabel *line = form->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        if (line && line->isVisible()) {
            c.lines++;
            used += line->height();
        }
    }
    c.free = form->height() - used;
    return c;
}

/* Checks what the user sees of the view in the holder: the page fills it,
 * the area takes the form's height but for the lines and at most 32 pixels
 * of row spacing and margins (they take 12, 24 beside the layer list), and
 * the form's width but for its margins, and the picture has the area's size;
 * lines of -1 are not checked. */
inline gdm_view_column gdm_expect_view_fills(QWidget *holder, int lines)
{
    const gdm_view_column c = gdm_view_column_of(holder);
    EXPECT_EQ(c.page, holder ? holder->size() : QSize()) << "the page fills its widget";
    if (lines >= 0)
        EXPECT_EQ(c.lines, lines);
    EXPECT_GE(c.free, 0);
    EXPECT_LE(c.free, 32) << "no band beside the lines";
    EXPECT_GE(c.area.width(), c.form.width() - 4);
    EXPECT_EQ(c.picture, c.area);
    return c;
}

#endif
