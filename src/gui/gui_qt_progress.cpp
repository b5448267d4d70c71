/* gui_qt_progress.cpp
 *     The progress dialog of long operations (create, update, reset, poll for
 *     a cancel), plain forms in a parent form, and the job browser's empty
 *     window hook. */
#include "gui_qt_p.h"

#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <cstdio>

/* gui__qt_progress_create
 *     The progress dialog, shown at (x, y) with progress 0 of 100. */
int gui__qt_progress_create(void **dialog_p, int x, int y)
{
    if (gui__x_no_display()) {
        if (dialog_p)
            *dialog_p = GUI_QT_DUMMY;
        return E_OK;
    }
    QProgressDialog *p = new QProgressDialog("Progress", "Cancel", 0, 100, nullptr,
                                             Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QPushButton *cancel = new QPushButton("Cancel", p);
    cancel->setObjectName("cancel");
    p->setCancelButton(cancel);
    p->setObjectName("progress");
    p->setWindowModality(Qt::NonModal);
    if (QScreen *s = QGuiApplication::primaryScreen())
        p->setMinimumWidth(s->geometry().width() / 3);
    p->setCursor(QCursor(Qt::WaitCursor));
    p->setAutoReset(true);
    p->setAutoClose(true);
    p->move(x, y);
    p->show();
    p->setValue(0);
    p->setWindowTitle("Progress");
    if (dialog_p)
        *dialog_p = static_cast<QWidget *>(p);
    return E_OK;
}

static QProgressDialog *progressOf(void *prog)
{
    return qobject_cast<QProgressDialog *>(zObject(prog));
}

/* gui__qt_progress_reset
 *     Resets (and so hides) the dialog. Returns 0, or 30501. */
int gui__qt_progress_reset(void *prog)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(prog), GUI_QT_STATUS_ARG);
    if (QProgressDialog *p = progressOf(prog))
        p->reset();
    return E_OK;
}

/* gui__qt_progress_update
 *     Caption, label, value and the cancel button's visibility; the dialog is
 *     shown and pending events are handled. Returns 0, or 30501. */
int gui__qt_progress_update(void *prog, const char *caption, const char *label, int value, int cancel_shown)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(prog), GUI_QT_STATUS_ARG);
    QProgressDialog *p = progressOf(prog);
    if (p == nullptr)
        return GUI_QT_STATUS_ARG;
    const QString text = gui__qt_display_text(label);
    /* the cancel button of this dialog: another one may still be open */
    QWidget *cancel_button = nullptr;
    for (QWidget *w : p->findChildren<QWidget *>())
        if (w->objectName().compare("cancel", Qt::CaseInsensitive) == 0) {
            cancel_button = w;
            break;
        }
    if (cancel_button)
        cancel_button->setVisible((cancel_shown & 0xff) != 0);
    p->setWindowTitle(caption ? gui__qt_display_text(caption) : gui__qt_catalogue_text("Progress"));
    p->setLabelText(text);
    p->setValue(value);
    p->show();
    gui__xqt_process_events();
    return E_OK;
}

/* gui__qt_progress_cancelled
 *     Whether the user cancelled since the last poll (the dialog is then
 *     reset). True with no display. */
int gui__qt_progress_cancelled(void *prog)
{
    if (gui__x_no_display())
        return 1;
    QProgressDialog *p = progressOf(prog);
    if (p && p->wasCanceled()) {
        p->reset();
        return 1;
    }
    return 0;
}

int gui__qt_progress_print_cancel(void)
{
    std::printf("I was canceled!!!\n");
    std::fflush(stdout);
    return E_OK;
}

/* gui__qt_create_form
 *     A form in a new row of its parent form. Returns 0, or 30503. */
int gui__qt_create_form(void *parent, const char *name, void **form_p, const gui_qt_form_struc *rec)
{
    if (gui__x_no_display()) {
        if (form_p)
            *form_p = GUI_QT_DUMMY;
        return E_OK;
    }
    int a[4] = {0, 0, 0, 0};
    if (rec) {
        a[ZATT_TOP] = rec->top;
        a[ZATT_BOTTOM] = rec->bottom;
        a[ZATT_LEFT] = rec->left;
        a[ZATT_RIGHT] = rec->right;
    }
    QObject *po = zObject(parent);
    if (po && po->inherits("ZForm")) {
        ZForm *pf = static_cast<ZForm *>(po);
        pf->newRow();
        pf->setMarginSpacing(0, 0);
    }
    ZForm *f;
    try {
        f = new ZForm(zWidget(parent), name, a, gui__qt_explicit_style(), true);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (!gui__qt_explicit_style())
        f->setMarginSpacing(0, 2);
    if (rec)
        gui__qt_set_colors(static_cast<QWidget *>(f), rec->fg, rec->bg, 0);
    if (form_p)
        *form_p = static_cast<QWidget *>(f);
    gui__qt_show(static_cast<QWidget *>(f));
    return E_OK;
}

int gui__qt_main_window_hook(void *data)
{
    (void)data;
    return E_OK;
}
