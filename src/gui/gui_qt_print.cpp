/* gui_qt_print.cpp
 *     The print driver: the one print preview of the program, fed with the
 *     window to capture, the drawing's background and the date and time, run
 *     by the user or printed at once with the caller's settings; plain-text
 *     printing. Also the geometry query, moving a window and the scroll forms
 *     (a scroll view whose viewport holds a form). */
#include "gui_qt_p.h"

#include <QDir>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <string>

namespace
{

QPointer<ZPrintPreview> preview;
std::string printExtra, printProduct, printVersion;

ZPrintPreview *previewOf(void *h)
{
    QObject *o = zObject(h);
    return o && o->inherits("ZPrintPreview") ? static_cast<ZPrintPreview *>(o) : nullptr;
}

} // namespace

ZCursorWatchWithTimer *zStartCursorWatch()
{
    ZCursorWatchWithTimer *watch = new ZCursorWatchWithTimer(QCoreApplication::instance(), "vt");
    watch->startWatch(500);
    QObject::connect(watch->timer, &QTimer::timeout, watch, &QObject::deleteLater);
    return watch;
}

/* gui__qt_get_geometry
 *     The widget's size and the corner of its geometry, relative to its parent
 *     or, with the flag's low byte set, in screen coordinates (a window
 *     without parent is already placed in them).
 * Fills the outs that are given; returns 0, or 30501 for an invalid widget. */
int gui__qt_get_geometry(void *w, int to_screen, int *x, int *y, int *width, int *height)
{
    if (gui__x_no_display()) {
        for (int *out : {x, y, width, height})
            if (out)
                *out = 0;
        return E_OK;
    }
    QWidget *widget = zWidget(w);
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    const QRect g = widget->geometry();
    QPoint corner = g.topLeft();
    if ((to_screen & 0xff) && widget->parentWidget())
        corner = widget->parentWidget()->mapToGlobal(corner);
    if (x)
        *x = corner.x();
    if (y)
        *y = corner.y();
    if (width)
        *width = g.width();
    if (height)
        *height = g.height();
    return E_OK;
}

/* gui__qt_set_print_titles
 *     The extra, product and version texts of every later print preview. */
int gui__qt_set_print_titles(const char *extra, const char *product, const char *version)
{
    printExtra = extra ? extra : "";
    printProduct = product ? product : "";
    printVersion = version ? version : "";
    return E_OK;
}

/* gui__qt_print_preview
 *     Prepares the program's one print preview for a window and the widget to
 *     print in it; the preview goes to *preview_p.
 * Returns 0, the status of the background colour query, or 30503 when the
 * preview cannot be made. */
int gui__qt_print_preview(void *window, void *widget, int draw_area, void **preview_p)
{
    if (gui__x_no_display())
        return E_OK;
    ZCursorWatchEnd watch(zStartCursorWatch());
    if (preview) {
        preview->resetPrinter();
    } else {
        try {
            preview = new ZPrintPreview(nullptr, "dlgPP", true, 0);
        } catch (...) {
            return GUI_QT_STATUS_THROW;
        }
    }
    int pixel = 0, rrggbb = 0;
    GEN_RAISE(gui__x_plane_color(0, &pixel));
    GEN_RAISE(gui__x_pixel_to_rrggbb(pixel, &rrggbb));
    preview->setPageBackground(zRrggbbColor(rrggbb));
    preview->setDrawAreaEnabled((draw_area & 0xff) != 0);
    preview->setSources(zWidget(widget), zWidget(window));
    preview->setDateTime(gen__unix_date_text(), gen__unix_time_text());
    preview->setInfoTexts(printProduct.c_str(), printVersion.c_str(), printExtra.c_str());
    if (L_PTR(preview_p))
        *preview_p = static_cast<QWidget *>(preview.data());
    return E_OK;
}

/* gui__qt_run_preview
 *     Lets the user run the print preview. Returns 0, or 30501 for a handle
 *     that is not a preview. */
int gui__qt_run_preview(void *h)
{
    if (gui__x_no_display())
        return E_OK;
    ZPrintPreview *d = previewOf(h);
    GEN_ASSERT(d != nullptr, GUI_QT_STATUS_ARG);
    ZCursorWatchEnd watch(zStartCursorWatch());
    d->exec();
    return E_OK;
}

/* gui__qt_print_with_settings
 *     Prints the preview's page without decorations on its printer, set up
 *     from the settings record (file, paper, orientation).
 * Returns 0 (also for an invalid preview), or 30501 for a paper size or an
 * orientation it does not know and for a page that could not be printed. */
int gui__qt_print_with_settings(void *h, const gui_qt_print_settings_struc *settings)
{
    static const QPageSize::PageSizeId papers[9] = {QPageSize::A0, QPageSize::A1, QPageSize::A2,
                                                    QPageSize::A3, QPageSize::A4, QPageSize::A5,
                                                    QPageSize::B4, QPageSize::B5, QPageSize::Letter};
    if (gui__x_no_display())
        return E_OK;
    ZPrintPreview *d = previewOf(h);
    if (d == nullptr || !L_PTR(settings))
        return E_OK;
    QPrinter *printer = d->printer();
    if (settings->to_file) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromLocal8Bit(settings->file));
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        /* No printer on this machine: the page goes to a PDF file, the
         * settings' file when one is named, else jox-print.pdf at home. */
        QString file = QString::fromLocal8Bit(settings->file);
        if (file.isEmpty())
            file = QDir::home().filePath("jox-print.pdf");
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        gen__log_report("WARNING", "No printer found: printed to %s", file.toLocal8Bit().constData());
    }
    if (settings->paper < 0 || settings->paper > 8) {
        gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY("Chosen paper size is not supported")));
        GEN_TRACE();
        return GUI_QT_STATUS_ARG;
    }
    printer->setPageSize(QPageSize(papers[settings->paper]));
    switch (settings->orientation) {
    case 1:
        printer->setPageOrientation(QPageLayout::Portrait);
        break;
    case 2:
        printer->setPageOrientation(QPageLayout::Landscape);
        break;
    case 0:
        printer->setPageOrientation(settings->width >= settings->height ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
        break;
    default:
        GEN_ASSERT(0, GUI_QT_STATUS_ARG);
    }
    if (!d->printPage(false)) {
        GEN_TRACE();
        return GUI_QT_STATUS_ARG;
    }
    return E_OK;
}

/* gui__qt_print_text
 *     Prints the paragraphs of a multi-line text widget, one line each, after
 *     the printer set-up; tells the user how it ended.
 * Returns the message box's result, or 30501 when printing cannot begin or
 * the printer reports a failure. */
int gui__qt_print_text(void *w)
{
    QObject *o = zObject(w);
    GEN_ASSERT(o && o->inherits("QTextEdit"), GUI_QT_STATUS_ARG);
    QTextEdit *edit = static_cast<QTextEdit *>(o);
    QPrinter printer(QPrinter::ScreenResolution);
    if (!zPrinterSetup(&printer, nullptr))
        return gui__qt_message_box(nullptr, GEN_NLS_KEY("Print aborted"), 0, QMessageBox::Information, nullptr);
    QPainter p;
    if (!p.begin(&printer)) {
        GEN_TRACE();
        return GUI_QT_STATUS_ARG;
    }
    p.setFont(edit->font());
    p.setClipping(false);
    const int pageWidth = printer.width(), pageHeight = printer.height();
    const int spacing = p.fontMetrics().lineSpacing();
    int y = 0;
    bool pagesOk = true;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        if (y + 10 > pageHeight - 10) {
            pagesOk = printer.newPage() && pagesOk;
            y = 0;
        }
        p.drawText(QRect(10, y + 10, pageWidth, spacing), Qt::TextSingleLine, b.text());
        y += spacing;
    }
    const bool ended = p.end();
    if (!ended || !pagesOk || printer.printerState() == QPrinter::Error) {
        gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY("Print failed")));
        GEN_TRACE();
        return GUI_QT_STATUS_ARG;
    }
    return gui__qt_message_box(nullptr, GEN_NLS_KEY("Print completed successfully"), 0, QMessageBox::Information,
                               nullptr);
}

/* gui__qt_relayout_form
 *     Ends the current row and the rows of a form; nothing for another widget. */
int gui__qt_relayout_form(void *form)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(form);
    if (o && o->inherits("ZForm")) {
        static_cast<ZForm *>(o)->endRow();
        static_cast<ZForm *>(o)->endRows();
    }
    return E_OK;
}

/* gui__qt_create_scroll_form
 *     A scroll view in the parent with a form in its viewport; the element's
 *     frame record gives the view's smallest contents size (16 x 36 at least).
 * Fills *form_p and *view_p; returns 0, or 30503 when a widget cannot be made. */
int gui__qt_create_scroll_form(void *parent, void **form_p, void **view_p, const gui_page_e_struc *e, int vertical)
{
    if (gui__x_no_display()) {
        if (view_p)
            *view_p = GUI_QT_DUMMY;
        return E_OK;
    }
    int a[4];
    gui__qt_element_layout(e, a);
    ZScrollView *view;
    ZForm *form;
    try {
        view = new ZScrollView(zWidget(parent), e && e->name ? e->name : "scrollview", a);
        if (e && e->frame) {
            view->setMinimumContentsWidth(std::max<int>(e->frame->width, 16));
            view->setMinimumContentsHeight(std::max<int>(e->frame->height, 36));
        }
        form = new ZForm(view->viewport(), "zform_on_view_port", nullptr, gui__qt_explicit_style(),
                         (vertical & 0xff) != 0);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    if (vertical & 0xff)
        form->newRow();
    if (form_p)
        *form_p = static_cast<QWidget *>(form);
    form->move(0, 0);
    view->setContentForm(form);
    view->show();
    if (view_p)
        *view_p = static_cast<QWidget *>(view);
    return E_OK;
}

/* gui__qt_set_scroll_min_size
 *     The smallest contents size a scroll view asks for. Returns 0, or 30501
 *     for a widget that is not a scroll view. */
int gui__qt_set_scroll_min_size(void *view, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(view);
    if (!(o && o->inherits("ZScrollView")))
        return GUI_QT_STATUS_ARG;
    ZScrollView *v = static_cast<ZScrollView *>(o);
    v->setMinimumContentsWidth(width);
    v->setMinimumContentsHeight(height);
    v->updateGeometry();
    return E_OK;
}

/* gui__qt_move
 *     Moves a widget and shows it when the flag's low byte is set. */
int gui__qt_move(void *w, int x, int y, int show)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    if (widget == nullptr)
        return GUI_QT_STATUS_ARG;
    widget->move(x, y);
    if (show & 0xff)
        widget->show();
    return E_OK;
}
