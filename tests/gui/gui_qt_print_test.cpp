/* The print driver and the print preview: image placement on a page as a
 * table, the preview's margins, units, orientation and paper, printing into
 * PDF files without a printer, plain-text printing, the geometry query and
 * the scroll forms. */
#include "gui_modal_answer.h"
#include "gui_test_app.h"
#include "../gen/gen_report_capture.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cstring>

namespace
{

QString pdfTarget;       /* the file a printer set-up chooses; empty: cancel */
// Counts the calls of fileSetup.
int setups = 0;

// The printer set-up hook the Print fixture installs. It counts each call and points the printer
// at pdfTarget as a PDF file, so no printer is needed. It returns false, meaning cancel, when
// pdfTarget is empty.
bool fileSetup(QPrinter *printer, QWidget *)
{
    setups++;
    if (pdfTarget.isEmpty())
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfTarget);
    return true;
}

/* A light grey window of 300 x 200 pixels with a red square of 60 x 60 at (100, 50). */
struct Fixture {
    QWidget window;
    QWidget square{&window};
    // The window has a fixed size, so the printed image is always 300 x 200. The same palette is
    // reused, with red for the square.
    Fixture()
    {
        window.setObjectName("fixtureWindow");
        window.setFixedSize(300, 200);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(210, 220, 235));
        window.setPalette(pal);
        square.setGeometry(100, 50, 60, 60);
        square.setAutoFillBackground(true);
        pal.setColor(QPalette::Window, Qt::red);
        square.setPalette(pal);
    }
};

// The fixture window is both the thing printed and the preview's parent. drawArea is passed as the
// drawing-area flag.
ZPrintPreview *preparePreview(Fixture &f, int drawArea = 0)
{
    void *pv = nullptr;
    EXPECT_EQ(gui__qt_print_preview(&f.window, &f.window, drawArea, &pv), 0);
    return static_cast<ZPrintPreview *>(static_cast<QWidget *>(pv));
}

// Counts top-level widgets with the given object name, to see whether a second preview made a
// second dialog.
int countTopLevels(const QString &name)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            n++;
    return n;
}

bool isRed(QRgb c)
{
    // The loose bounds still count red pixels whose colour was blended by scaling.
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

class Print : public ::testing::Test
{
protected:
    // The hook, target and counter are globals, so each test installs and clears them before it
    // runs.
    void SetUp() override
    {
        testApp();
        zPrinterSetup = fileSetup;
        pdfTarget.clear();
        setups = 0;
    }
};

} // namespace

TEST(gui_qt_print, placement_on_a_page)
{
    /* An A4 page at 10 pixels per millimetre: margins 2 cm left and right, 3 cm top and bottom. */
    const double W = 2100, H = 2970, L = 200, R = 200, T = 300, B = 300;
    // The usable room is 1700 x 2370. Fitting a 1000 x 200 image with aspect takes the smaller
    // scale, 1.7, giving 1700 x 340. Centring it puts y at 300 + (2370 - 340) / 2 = 1315.
    // Positions 0 to 8 act as a grid of three by three: 2 is top right, at x = 200 + 1700 - 100 =
    // 1800, and 7 is bottom centre, at x = 1000 and y = 2620. Without fitting, a large image keeps
    // its size but only the room, 1700 x 2370, of it is drawn.
    const struct {
        const char *id;
        int pw, ph;
        bool fit, aspect;
        int position;
        QRect expected; /* x, y, drawn width and height */
        QSize source;   /* part of the image drawn */
    } cases[] = {
        {"wide image, fit with aspect, centre", 1000, 200, true, true, 4, QRect(200, 1315, 1700, 340), {1000, 200}},
        {"fit without aspect fills the room", 1000, 200, true, false, 0, QRect(200, 300, 1700, 2370), {1000, 200}},
        {"too large, no fit, bottom right", 3000, 4000, false, false, 8, QRect(200, 300, 3000, 4000), {1700, 2370}},
        {"small, no fit, top right", 100, 50, false, false, 2, QRect(1800, 300, 100, 50), {100, 50}},
        {"small, no fit, bottom centre", 100, 50, false, false, 7, QRect(1000, 2620, 100, 50), {100, 50}},
        {"unknown position keeps the margins", 100, 50, false, false, 9, QRect(200, 300, 100, 50), {100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const ZPagePlacement p = zPlaceImage(W, H, L, R, T, B, c.pw, c.ph, c.fit, c.aspect, c.position);
        ASSERT_TRUE(p.drawn);
        EXPECT_EQ(QRect(p.x, p.y, p.dw, p.dh), c.expected);
        EXPECT_EQ(QSize(p.sourceW, p.sourceH), c.source);
        if (c.fit) {
            // drawX and drawY are in scaled units. Multiplied by the scale, they fall within one
            // step of the page position.
            EXPECT_NEAR(p.drawX * p.scaleX, p.x, p.scaleX);
            EXPECT_NEAR(p.drawY * p.scaleY, p.y, p.scaleY);
        }
    }
    // An image of zero width is not drawn.
    EXPECT_FALSE(zPlaceImage(W, H, L, R, T, B, 0, 50, true, true, 0).drawn);

    int w = 0, h = 0;
    // The page size follows the orientation flag even when the metrics say otherwise.
    zPreviewPageSize(true, 2100, 2970, &w, &h); /* landscape metrics that report a tall page */
    EXPECT_GT(w, h);
    zPreviewPageSize(false, 2970, 2100, &w, &h);
    EXPECT_LT(w, h);
}

TEST_F(Print, reset_state_and_a_second_preview_reuses_the_first)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "dlgPP");
    // A second request returns the same dialog, and there is still only one top-level dialog.
    EXPECT_EQ(preparePreview(f), d);
    EXPECT_EQ(countTopLevels("dlgPP"), 1);

    d->pbReset->click();
    EXPECT_EQ(d->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(d->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(d->optMM->isChecked());
    EXPECT_EQ(d->leTop->text(), "3.00");
    EXPECT_EQ(d->leBottom->text(), "3.00");
    EXPECT_EQ(d->leLeft->text(), "2.00");
    EXPECT_EQ(d->leRight->text(), "2.00");
    EXPECT_TRUE(d->optFitToPage->isChecked());
    EXPECT_TRUE(d->optKeepAspectRatio->isChecked());
    EXPECT_EQ(d->imagePosition, 0);
    EXPECT_TRUE(d->chkKavroLogo->isChecked() && d->chkTimeDate->isChecked());
    EXPECT_TRUE(d->leTitleTop->text().isEmpty());

    /* Without the drawing-area flag only the whole window can be printed. */
    EXPECT_FALSE(d->optDrawArea->isEnabled());
    EXPECT_TRUE(d->optWhole->isChecked());
    // Asking again with the drawing-area flag enables the option on the dialog that is reused.
    preparePreview(f, 1);
    EXPECT_TRUE(d->optDrawArea->isEnabled());

    /* The preview shows the page: white paper with the red square on it. */
    const QImage shown = d->previewImage;
    int red = 0;
    for (int y = 0; y < shown.height(); y++)
        for (int x = 0; x < shown.width(); x++)
            red += isRed(shown.pixel(x, y)) ? 1 : 0;
    // An A4 portrait page is taller than wide, and the square must show on it as red pixels.
    EXPECT_GT(shown.height(), shown.width());
    EXPECT_GT(red, 20);
}

TEST_F(Print, units_and_orientation_keep_the_margins)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    d->pbReset->click();
    // Each step adds 0.1 cm: top goes from 3.00 to 3.50 in 5 steps, and right from 2.00 to 4.00 in
    // 20.
    d->leTop->setValue(5);   /* 3.50 cm */
    d->leRight->setValue(20); /* 4.00 cm */
    d->leLeft->setValue(5);  /* 2.50 cm */

    d->optInch->click();
    // 3.50 cm / 2.54 = 1.378, shown as "1.38". getCmMargins turns the shown value back into
    // centimetres.
    EXPECT_EQ(d->leTop->text(), "1.38");
    float top = 0, bottom = 0, left = 0, right = 0;
    d->getCmMargins(&top, &bottom, &left, &right);
    EXPECT_NEAR(top, 1.38f * 2.54f, 0.001f);
    d->optMM->click();
    // Going back to millimetres restores 3.50 exactly, not 1.38 * 2.54, so the values are not
    // rounded through the inch text.
    EXPECT_EQ(d->leTop->text(), "3.50");
    EXPECT_EQ(d->leLeft->text(), "2.50");
    EXPECT_EQ(d->leRight->text(), "4.00");

    d->optLandScape->click();
    EXPECT_EQ(d->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(d->leTop->text(), "4.00");    /* from the right */
    EXPECT_EQ(d->leLeft->text(), "3.50");   /* from the top */
    EXPECT_EQ(d->leBottom->text(), "3.00"); /* 2.50 from the left, kept in its range */
    EXPECT_GT(d->previewImage.width(), d->previewImage.height());
    d->optPortrait->click();
    EXPECT_EQ(d->leTop->text(), "3.50");
    EXPECT_EQ(d->leRight->text(), "4.00");

    /* Fit To Page off unchecks and disables Keep Aspect Ratio; on again enables it only. */
    d->optFitToPage->click();
    EXPECT_FALSE(d->optKeepAspectRatio->isChecked());
    EXPECT_FALSE(d->optKeepAspectRatio->isEnabled());
    d->optFitToPage->click();
    EXPECT_TRUE(d->optKeepAspectRatio->isEnabled());
    EXPECT_FALSE(d->optKeepAspectRatio->isChecked());
}

TEST_F(Print, letter_survives_the_next_request)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    d->pbReset->click();
    // In the size list, entry 23 is Letter. Emitting textActivated applies it the way a user
    // choice would, and setCurrentIndex keeps the list in step.
    emit d->cbPageSize->textActivated(d->cbPageSize->itemText(23));
    EXPECT_EQ(d->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
    d->cbPageSize->setCurrentIndex(23);
    preparePreview(f);
    EXPECT_EQ(d->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(d->cbPageSize->currentText(), "Letter (216 x 279 mm)");
    // The dialog is reused by later previews, so it is reset to A4 here.
    d->pbReset->click();
}

TEST_F(Print, closing_the_run_preview_is_a_cancel_and_keeps_it)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    // Closing the window, Cancel, and Reset followed by closing all end with result 2 and the
    // preview hidden.
    const struct {
        const char *id;
        std::function<void(ZPrintPreview *)> act;
        int result;
    } cases[] = {{"window closed", [](ZPrintPreview *p) { p->close(); }, 2},
                 {"cancel", [](ZPrintPreview *p) { p->pbCancel->click(); }, 2},
                 {"reset stays open", [](ZPrintPreview *p) {
                      p->pbReset->click();
                      EXPECT_TRUE(p->isVisible());
                      p->close();
                  }, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The callback runs when a modal widget shows, and acts only on this preview.
        onModal([d, &c](QWidget *w) {
            if (w == d)
                c.act(d);
        });
        EXPECT_EQ(gui__qt_run_preview(d), 0);
        EXPECT_EQ(d->result(), c.result);
        EXPECT_FALSE(d->isVisible());
    }
    // Running the preview several times never makes a second dialog.
    EXPECT_EQ(countTopLevels("dlgPP"), 1);
}

TEST_F(Print, direct_printing_into_pdf_files)
{
    QTemporaryDir dir;
    Fixture f;
    // With orientation 0, landscape is chosen when width is at least height, so 100 x 100 is
    // landscape and 99 x 100 is portrait. Orientation 2 forces landscape even for 1 x 100. Paper 9
    // fails with a report of the unsupported size, and orientation 3 fails without that report.
    // Neither failure writes a file.
    const struct {
        const char *id;
        int orientation, paper;
        double width, height;
        int status;
        bool landscape;
    } cases[] = {
        {"automatic square is landscape", 0, 4, 100, 100, 0, true},
        {"automatic tall is portrait", 0, 4, 99, 100, 0, false},
        {"landscape asked", 2, 8, 1, 100, 0, true},
        {"unknown paper", 1, 9, 100, 100, GUI_QT_STATUS_ARG, false},
        {"unknown orientation", 3, 4, 100, 100, GUI_QT_STATUS_ARG, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZPrintPreview *d = preparePreview(f);
        gui_qt_print_settings_struc s = {};
        s.orientation = c.orientation;
        s.to_file = 1;
        const QString path = dir.filePath(QString("page%1.pdf").arg(n++));
        // The path is copied into the fixed buffer, and snprintf cuts it to fit.
        std::snprintf(s.file, sizeof(s.file), "%s", path.toLocal8Bit().constData());
        s.paper = c.paper;
        s.width = c.width;
        s.height = c.height;
        report_capture cap;
        EXPECT_EQ(gui__qt_print_with_settings(d, &s), c.status);
        const QByteArray pdf = fileBytes(path);
        if (c.status != 0) {
            EXPECT_TRUE(pdf.isEmpty());
            EXPECT_EQ(cap.has("Chosen paper size is not supported"), c.paper == 9);
            continue;
        }
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(pdfPageCount(pdf), 1);
        EXPECT_EQ(pdfLandscape(pdf), c.landscape);
        /* Direct printing leaves the preview fitting the page without aspect, at the top left. */
        EXPECT_TRUE(d->optFitToPage->isChecked());
        EXPECT_FALSE(d->optKeepAspectRatio->isChecked());
        EXPECT_EQ(d->imagePosition, 0);
    }
    // Direct printing changes fit, aspect and position, so the shared dialog is reset afterwards.
    preparePreview(f)->pbReset->click();
}

TEST_F(Print, the_page_holds_the_square_where_the_placement_says)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    d->pbReset->click();
    // Button 4 selects the centre, position 4 of the placement grid.
    d->alignmentButtons->button(4)->click();
    /* A4 at 10 pixels per millimetre, default margins. */
    QImage page(2100, 2970, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    d->drawPage(p, 2100, 2970, 200, 200, 300, 300, false);
    p.end();
    // For the 300 x 200 window, k = min(1700 / 300, 2370 / 200) = 5.67. The square at (100, 50)
    // therefore lands at pl plus 100k and 50k, and measures 60k on each side.
    const ZPagePlacement pl = zPlaceImage(2100, 2970, 200, 200, 300, 300, 300, 200, true, true, 4);
    const double k = pl.scaleX;
    const QRect square((int)(pl.x + 100 * k), (int)(pl.y + 50 * k), (int)(60 * k), (int)(60 * k));
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height(); y++)
        for (int x = 0; x < page.width(); x++)
            if (isRed(page.pixel(x, y)))
                (square.adjusted(-2, -2, 2, 2).contains(x, y) ? inside : outside)++;
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(inside, square.width() * square.height(), 0.05 * square.width() * square.height());
}

TEST_F(Print, the_user_prints_the_preview_into_a_kept_pdf)
{
    Fixture f;
    ZPrintPreview *d = preparePreview(f);
    d->pbReset->click();
    d->leTitleTop->setText("Fixture window");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    pdfTarget = dir.filePath("print_preview_fixture.pdf");
    // OK calls the set-up hook once, prints a single portrait page into the PDF, and leaves result
    // 0.
    d->pbOk->click();
    EXPECT_EQ(setups, 1);
    const QByteArray pdf = fileBytes(pdfTarget);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_FALSE(pdfLandscape(pdf));
    EXPECT_EQ(d->result(), 0);

    /* Cancelled set-up: nothing printed. */
    pdfTarget.clear();
    // With an empty target the hook cancels. It is still called, but nothing is written.
    d->pbOk->click();
    EXPECT_EQ(setups, 2);
}

TEST_F(Print, plain_text_pages_and_cancel)
{
    QTemporaryDir dir;
    ZTextEdit edit(nullptr, "text", nullptr, 0, nullptr);
    QStringList lines;
    // 200 lines are enough for more than one page.
    for (int i = 0; i < 200; i++)
        lines << QString("line %1").arg(i);
    edit.setPlainText(lines.join("\n"));

    QString said;
    // Records the text of each message box and accepts it.
    const auto answer = [&said](QWidget *w) {
        if (QMessageBox *box = qobject_cast<QMessageBox *>(w)) {
            said = box->text();
            box->accept();
        }
    };
    pdfTarget = dir.filePath("text.pdf");
    onModal(answer);
    EXPECT_EQ(gui__qt_print_text(&edit), 0);
    EXPECT_EQ(said, "Print completed successfully");
    EXPECT_GT(pdfPageCount(fileBytes(pdfTarget)), 1);

    pdfTarget.clear();
    said.clear();
    onModal(answer);
    EXPECT_EQ(gui__qt_print_text(&edit), 0);
    EXPECT_EQ(said, "Print aborted");
    // After the cancel, only the first PDF is in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    /* A printer that cannot be written: the failure is reported, not success. */
    pdfTarget = dir.filePath("missing/folder/text.pdf");
    said.clear();
    report_capture cap;
    // A path inside folders that do not exist fails with GUI_QT_STATUS_ARG and shows no message
    // box.
    EXPECT_EQ(gui__qt_print_text(&edit), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(said.isEmpty());
}

TEST(gui_qt_print, geometry_relative_or_on_the_screen)
{
    testApp();
    QWidget top;
    top.setGeometry(40, 60, 200, 150);
    QWidget child(&top);
    child.setGeometry(15, 25, 50, 30);
    top.show();
    int x = -1, y = -1, w = -1, h = -1;
    // Mode 0 gives the geometry relative to the parent, and mode 1 the position on the screen.
    // Output pointers may be null.
    ASSERT_EQ(gui__qt_get_geometry(&child, 0, &x, &y, &w, &h), 0);
    EXPECT_EQ(QRect(x, y, w, h), QRect(15, 25, 50, 30));
    ASSERT_EQ(gui__qt_get_geometry(&child, 1, &x, &y, nullptr, nullptr), 0);
    EXPECT_EQ(QPoint(x, y), top.mapToGlobal(QPoint(15, 25)));
    ASSERT_EQ(gui__qt_get_geometry(&top, 1, &x, &y, &w, &h), 0);
    EXPECT_EQ(QPoint(x, y), top.geometry().topLeft());
    EXPECT_EQ(gui__qt_get_geometry(&child, 1, nullptr, nullptr, nullptr, nullptr), 0);
    report_capture cap;
    // A null widget fails with GUI_QT_STATUS_ARG, and the failed condition is reported.
    EXPECT_EQ(gui__qt_get_geometry(nullptr, 0, nullptr, nullptr, nullptr, nullptr), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(widget))"));
}

TEST(gui_qt_print, scroll_forms)
{
    testApp();
    QWidget parent;
    gui_page_frame_struc frame = {0, 0, 0, 10, 200};
    gui_page_e_struc e = {};
    e.name = "pane";
    e.frame = &frame;
    void *form = nullptr, *view = nullptr;
    // With this frame data, the view's minimum contents come out at 16 x 200. The last argument 1
    // gives the form one row, and 0 gives none.
    ASSERT_EQ(gui__qt_create_scroll_form(&parent, &form, &view, &e, 1), 0);
    ZScrollView *v = static_cast<ZScrollView *>(static_cast<QWidget *>(view));
    ZForm *fm = static_cast<ZForm *>(static_cast<QWidget *>(form));
    EXPECT_EQ(v->objectName(), "pane");
    EXPECT_EQ(v->minimumContentsWidth, 16);
    EXPECT_EQ(v->minimumContentsHeight, 200);
    EXPECT_EQ(fm->objectName(), "zform_on_view_port");
    EXPECT_EQ(v->widget(), fm);
    EXPECT_EQ(fm->rowCount, 1);
    EXPECT_EQ(gui__qt_set_scroll_min_size(v, 300, 400), 0);
    EXPECT_GE(v->sizeHint().width(), 300);
    EXPECT_GE(v->sizeHint().height(), 400);
    // Only the scroll view takes a minimum size; passing the form is rejected.
    EXPECT_EQ(gui__qt_set_scroll_min_size(fm, 300, 400), GUI_QT_STATUS_ARG);

    // Without an element, the view is named "scrollview".
    ASSERT_EQ(gui__qt_create_scroll_form(&parent, &form, &view, nullptr, 0), 0);
    EXPECT_EQ(static_cast<QWidget *>(view)->objectName(), "scrollview");
    EXPECT_EQ(static_cast<ZForm *>(static_cast<QWidget *>(form))->rowCount, 0);

    // In no-display mode the view comes back as GUI_QT_DUMMY and the form as null. The mode is
    // global, so it is switched off again right after.
    gui__x_set_no_display(1);
    form = view = nullptr;
    EXPECT_EQ(gui__qt_create_scroll_form(&parent, &form, &view, &e, 1), 0);
    EXPECT_EQ(view, GUI_QT_DUMMY);
    EXPECT_EQ(form, nullptr);
    gui__x_set_no_display(0);
}
