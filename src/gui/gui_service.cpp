/* gui_service.cpp
 *     The toolkit's dialog classes: the file dialog with a directory-accept row
 *     and a hidden-files switch, the login dialog, the about dialog, the simple
 *     debugger view with line marks, the job matrix table of check boxes, the
 *     short-lived wait cursor, the option dialog, the message box with its
 *     callbacks and self-destruct timer, the colour settings dialog, and the
 *     print preview with the composition of the printed page. */
#include "gui_qt_p.h"

#include <QAbstractTextDocumentLayout>
#include <QColorDialog>
#include <QFileSystemModel>
#include <QPainterPath>
#include <QPrintDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Returns an empty string for a null pointer. Otherwise the text first goes through gen__nls_nlst,
// and the result is decoded with the local 8-bit encoding. A null result from that call also gives
// an empty string, so callers never receive a null QString from here.
QString zText(const char *text)
{
    if (text == nullptr)
        return QString("");
    const char *t = gen__nls_nlst(text);
    return QString::fromLocal8Bit(t ? t : "");
}

/* ---- ZFileDialog ---- */

static const char *const hiddenFilesXpm[] = {"22 22 5 1",
                                             ". c None",
                                             "# c #000000",
                                             "a c #808080",
                                             "b c #ffffff",
                                             "c c #c0c0c0",
                                             "......................",
                                             "......................",
                                             "...########...........",
                                             "...#bbbbbb##..........",
                                             "...#bbbbbb#b#.........",
                                             "...#bbbbbb####........",
                                             "...#bbbbbbbbb#........",
                                             "...#bbaaaaabb#........",
                                             "...#bbbbbbbbb#........",
                                             "...#bbaaaaabb#........",
                                             "...#bbbbbbbbb#........",
                                             "...#bbaaaaabb#........",
                                             "...#bbbbbbbbb#..ccc...",
                                             "...#bbaaaaabb#.c###c..",
                                             "...#bbbbbbbbb#c#bbb#c.",
                                             "...###########c#b#b#c.",
                                             "..............c#bbb#c.",
                                             "...............c###c..",
                                             "................ccc...",
                                             "......................",
                                             "......................",
                                             "......................"};

// Qt's widget-based file dialog is extended here. A row is added under its grid with a label, a
// read-only line showing the current folder and an Accept Dir button. A hidden-files toggle goes
// beside the detail-view button. The extra row starts masked, so a caller must call
// setDirChoiceVisible(true) before directory acceptance is offered.
ZFileDialog::ZFileDialog(QWidget *parent, ZCallback cb, int data, int w)
    : QFileDialog(parent), callback(cb), clientData(data), word(w)
{
    // The child lookups below (layout(), the file model and the detail-mode button) only find
    // something in the widget-based dialog. With the native dialog they would come back empty and
    // the extra row and button would never be placed.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setModal(true);
    lblDirDec = new QLabel(zText("Selected Directory:"), this);
    leDirDesc = new QLineEdit(this);
    leDirDesc->setReadOnly(true);
    // Keeps the read-only folder line current when the user double-clicks into a folder.
    connect(this, &QFileDialog::directoryEntered, this, &ZFileDialog::setDirString);
    /* Qt enters some folders without that signal (a folder typed into the
     * name field and confirmed, a folder set by the program): the row follows
     * the folder the dialog's file model shows, whatever brought it there. */
    if (QFileSystemModel *model = findChild<QFileSystemModel *>())
        connect(model, &QFileSystemModel::rootPathChanged, this, &ZFileDialog::setDirString);
    dirButton = new QPushButton(zText("Accept Dir"), this);
    connect(dirButton, &QPushButton::clicked, this, &ZFileDialog::ZDirAccepted);
    // The three widgets go into a new row after the last existing one, in columns 0 to 2. If the
    // layout is not a grid they stay as parented children without a place in any layout.
    if (QGridLayout *grid = qobject_cast<QGridLayout *>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(lblDirDec, row, 0);
        grid->addWidget(leDirDesc, row, 1);
        grid->addWidget(dirButton, row, 2);
    }
    pbShowHiddenFiles = new QToolButton(this);
    pbShowHiddenFiles->setCheckable(true);
    pbShowHiddenFiles->setAutoRaise(true);
    pbShowHiddenFiles->setIcon(QIcon(QPixmap(hiddenFilesXpm)));
    pbShowHiddenFiles->setToolTip(zText("show/hide hidden and system files"));
    connect(pbShowHiddenFiles, &QToolButton::toggled, this, &ZFileDialog::toggleHiddenFiles);
    // Every box layout under the button's parent is searched for the one that holds the
    // detail-view button. The last match wins, and the hidden-files toggle is inserted right after
    // it.
    QToolButton *detail = findChild<QToolButton *>("detailModeButton");
    QBoxLayout *row = nullptr;
    if (detail && detail->parentWidget())
        for (QBoxLayout *b : detail->parentWidget()->findChildren<QBoxLayout *>())
            if (b->indexOf(detail) >= 0)
                row = b;
    // If the detail-view row is not found, the toggle goes into grid row 0 in a column past the
    // current last one.
    if (row)
        row->insertWidget(row->indexOf(detail) + 1, pbShowHiddenFiles);
    else if (QGridLayout *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(pbShowHiddenFiles, 0, grid->columnCount());
    setDirChoiceVisible(false);
}

void ZFileDialog::setDirChoiceVisible(bool on)
{
    // The row is masked rather than hidden, so the widgets keep their cells in the grid and the
    // dialog does not change size when the row is switched on or off.
    dirRowVisible = on;
    for (QWidget *w :
         {static_cast<QWidget *>(lblDirDec), static_cast<QWidget *>(leDirDesc), static_cast<QWidget *>(dirButton)}) {
        // clearMask makes the whole widget paint again. The region (-1,-1,1,1) lies wholly outside
        // the widget, so the mask leaves no pixel of it drawn.
        if (on)
            w->clearMask();
        else
            w->setMask(QRegion(-1, -1, 1, 1));
    }
}

void ZFileDialog::setDirString(const QString &)
{
    // The signal's own argument is ignored and directory() is read instead. Both connected signals
    // therefore produce the same absolute path text.
    leDirDesc->setText(directory().absolutePath());
}

void ZFileDialog::toggleHiddenFiles(bool on)
{
    // Only the Hidden and System bits are added or removed. Any other filter bits already set on
    // the dialog are kept.
    QDir::Filters f = filter();
    if (on)
        f |= QDir::Hidden | QDir::System;
    else
        f &= ~(QDir::Hidden | QDir::System);
    setFilter(f);
}

void ZFileDialog::ZDirAccepted()
{
    // Result 2 lies outside QDialog's Rejected (0) and Accepted (1), so the caller can tell a
    // folder acceptance apart from a normal file choice or a cancel.
    done(2);
}

/* ---- ZOpenScreen ---- */

static void loginWarning(QWidget *parent)
{
    // A local message box with one Ok button in the accept role. exec blocks until the user
    // dismisses it.
    QMessageBox box(QMessageBox::Warning, zText("Warning"), zText("Invalid User/Password entered"),
                    QMessageBox::NoButton, parent);
    box.addButton(zText("Ok"), QMessageBox::AcceptRole);
    box.exec();
}

// This is a replaceable routine. runCheck calls it after every failed check, and setting it to
// null makes failures silent apart from the cleared password field.
void (*ZOpenScreen::warn)(QWidget *parent) = loginWarning;

/* An image whose top-left pixel's colour-table entry takes the colour. */
static QImage mergedLogo(const QString &path, const QColor &background)
{
    // Only images with a colour table are changed. The table entry used by pixel (0,0) is set to
    // the given colour, so every pixel that shares that entry takes it too. True-colour images and
    // images that fail to load come back unchanged or null.
    QImage image(path);
    if (!image.isNull() && image.colorCount() > 0) {
        int index = image.pixelIndex(0, 0);
        if (index >= 0 && index < image.colorCount())
            image.setColor(index, background.rgb());
    }
    return image;
}

// The login dialog is laid out with fixed geometry in a 466 by 327 window. Ok checks the two
// fields through the given routine, Clear empties both fields, and Quit rejects the dialog.
ZOpenScreen::ZOpenScreen(const char *pixmapDir, ZLoginCheck c, QWidget *parent, const char *name, bool modal)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint), check(c)
{
    const QString dir = QString::fromLocal8Bit(pixmapDir ? pixmapDir : "");
    const QString logoPath = QString("%1/%2").arg(dir, "kavro_qt");
    const QString iconPath = QString("%1/%2").arg(dir, "wox_user");
    setWindowIcon(QIcon(QPixmap(iconPath)));
    const QImage logo = mergedLogo(logoPath, palette().color(QPalette::Active, QPalette::Window));
    setObjectName(name && name[0] ? name : "frmOpenScreen");
    setModal(modal);
    setFixedSize(466, 327);
    setWindowTitle(zText("Login Dialog"));

    pbOk = new QPushButton(zText("&Ok"), this);
    pbClear = new QPushButton(zText("&Clear"), this);
    pbQuit = new QPushButton(zText("&Quit"), this);
    pbOk->setDefault(true);
    const int w = pbOk->sizeHint().width();
    // g is the equal gap between and around three buttons of Ok's width. For example, with a width
    // of 80, g = (466 - 240) / 4 = 56, which gives x positions 56, 192 and 328.
    const int g = (466 - 3 * w) / 4;
    pbOk->move(g, 270);
    pbClear->move(w + 2 * g, 270);
    // The third button's x uses Clear's own width plus Ok's width. When all three buttons share
    // one width this matches the even spacing.
    pbQuit->move(pbClear->sizeHint().width() + w + 3 * g, 270);

    lblVersion = new QLabel(zText("Version 00.00X for xxxxxxx"), this);
    lblVersion->setGeometry(0, 190, width(), 20);
    lblVersion->setAlignment(Qt::AlignCenter);
    QFont vf = lblVersion->font();
    vf.setPointSize(10);
    vf.setBold(true);
    lblVersion->setFont(vf);

    lblCopyRight = new QLabel(zText("Copyright (c) Kavro Systems. All rights reserved."), this);
    lblCopyRight->setGeometry(0, 230, width(), 20);
    lblCopyRight->setAlignment(Qt::AlignCenter);

    pmKavro = new QLabel(this);
    pmKavro->setGeometry(40, 30, 120, 30);
    // The file is loaded once more as a pixmap only to check that it exists. A missing or
    // unreadable logo leaves the label empty instead of showing a null image.
    if (!QPixmap(logoPath).isNull())
        pmKavro->setPixmap(QPixmap::fromImage(logo));
    pmKavro->setScaledContents(true);

    lblProduct = new QLabel(zText("HXT++ Viewer"), this);
    lblProduct->setGeometry(180, 40, width() - 180, 20);
    lblProduct->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont pf("Courier New", 12);
    pf.setBold(true);
    lblProduct->setFont(pf);

    lblUser = new QLabel(zText("Username"), this);
    lblUser->setGeometry(60, 100, 90, 20);
    lblPassword = new QLabel(zText("Password"), this);
    lblPassword->setGeometry(60, 140, 90, 20);
    for (QLabel *l : {lblUser, lblPassword}) {
        QFont f = l->font();
        f.setPointSize(10);
        l->setFont(f);
    }

    leUser = new QLineEdit(this);
    leUser->setGeometry(180, 100, 93, 22);
    lePassword = new QLineEdit(this);
    lePassword->setGeometry(180, 140, 93, 22);
    leUser->setCursor(Qt::IBeamCursor);
    lePassword->setCursor(Qt::IBeamCursor);
    lePassword->setEchoMode(QLineEdit::Password);

    connect(pbOk, &QPushButton::clicked, this, &ZOpenScreen::runCheck);
    connect(pbQuit, &QPushButton::clicked, this, &ZOpenScreen::quit);
    connect(pbClear, &QPushButton::clicked, this, &ZOpenScreen::clear);
    // A second connection on Clear returns keyboard focus to the user name field after both fields
    // are emptied.
    connect(pbClear, &QPushButton::clicked, leUser, qOverload<>(&QWidget::setFocus));
    leUser->setFocus();
}

void ZOpenScreen::setTexts(const char *version, const char *product)
{
    // Null texts become empty labels through zText.
    lblVersion->setText(zText(version));
    lblProduct->setText(zText(product));
    // The title changes here from the constructor's "Login Dialog" to "Login Screen".
    setWindowTitle(zText("Login Screen"));
}

void ZOpenScreen::runCheck()
{
    // Both fields are encoded with the local 8-bit encoding, because the check routine takes C
    // strings.
    QByteArray user = leUser->text().toLocal8Bit();
    QByteArray password = lePassword->text().toLocal8Bit();
    // With no check routine the result counts as 1, a failure, so the dialog cannot be accepted
    // without one. Only a return of 0 accepts.
    int result = check ? check(user.constData(), password.constData()) : 1;
    /* The password's 8-bit copy does not outlive the check. */
    volatile char *p = password.data();
    // The writes go through a volatile pointer so the compiler may not drop them as dead stores
    // before the QByteArray is freed.
    for (qsizetype i = 0; i < password.size(); i++)
        p[i] = 0;
    if (result == 0) {
        accept();
        return;
    }
    // On failure the dialog stays open. The warning runs first, then only the password field is
    // cleared and the user name is kept.
    if (warn)
        warn(this);
    lePassword->clear();
}

void ZOpenScreen::quit()
{
    reject();
}

void ZOpenScreen::clear()
{
    leUser->clear();
    lePassword->clear();
}

/* ---- ZAboutDialog ---- */

ZAboutDialog::ZAboutDialog(QWidget *parent, const char *name)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name ? name : "");
    setModal(true);
    QVBoxLayout *top = new QVBoxLayout(this);
    top->setSpacing(10);
    top->setContentsMargins(5, 5, 5, 5);
    top->addSpacing(10);

    // Each call creates a new row widget appended to the top layout and returns the row's
    // horizontal layout. All rows share the object name "widget1".
    auto rowWidget = [this, top]() {
        QWidget *w = new QWidget(this);
        w->setObjectName("widget1");
        QHBoxLayout *l = new QHBoxLayout(w);
        l->setSpacing(5);
        top->addWidget(w);
        return l;
    };
    auto arial = [](int points, bool bold) {
        QFont f("Arial", points);
        f.setBold(bold);
        return f;
    };

    QHBoxLayout *row1 = rowWidget();
    wProductLogo = new QLabel(this);
    row1->addWidget(wProductLogo);
    QWidget *right = new QWidget(this);
    right->setObjectName("widget1Right");
    QVBoxLayout *rightLayout = new QVBoxLayout(right);
    rightLayout->setSpacing(5);
    wCompanyLogo = new QWidget(right);
    lblProductText = new QLabel(right);
    lblProductText->setFont(arial(16, true));
    lblProductText->setAlignment(Qt::AlignLeft);
    lblProductInfo = new QLabel(right);
    lblProductInfo->setFont(arial(9, false));
    lblProductInfo->setAlignment(Qt::AlignLeft);
    rightLayout->addWidget(wCompanyLogo);
    rightLayout->addWidget(lblProductText);
    rightLayout->addStretch();
    rightLayout->addWidget(lblProductInfo);
    row1->addWidget(right);

    QHBoxLayout *row2 = rowWidget();
    lblAdditionInfo = new QLabel(this);
    lblAdditionInfo->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    lblAdditionInfo->setLineWidth(2);
    lblAdditionInfo->setMidLineWidth(2);
    lblAdditionInfo->setFont(arial(9, false));
    row2->addWidget(lblAdditionInfo);

    QHBoxLayout *row3 = rowWidget();
    lblCopyRights = new QLabel(this);
    lblCopyRights->setFont(arial(9, false));
    lblCopyRights->setAlignment(Qt::AlignLeft);
    row3->addWidget(lblCopyRights);
    const QString okText = zText(" &OK ");
    pbOk = new QPushButton(okText, this);
    // The OK button is made twice as wide as its own text.
    pbOk->setFixedWidth(2 * pbOk->fontMetrics().horizontalAdvance(okText));
    row3->addWidget(pbOk, 0, Qt::AlignRight);
    connect(pbOk, &QPushButton::clicked, this, &ZAboutDialog::closeThis);
    // SetFixedSize makes the dialog always take its layout's size hint. Setting a logo or a longer
    // text therefore resizes the dialog, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void ZAboutDialog::rewriteTitle()
{
    // The format string goes through gen__nls_nlst before the placeholders are filled, so any
    // translated form must keep %1 and %2. A name not set yet stays empty in both texts.
    lblProductText->setText(zText("%1").arg(productName));
    setWindowTitle(zText("About %1's %2").arg(companyName, productName));
}

void ZAboutDialog::rewriteInfo()
{
    // The three values are filled in order. Any not yet set appear as empty after their label.
    lblProductInfo->setText(zText("Version : %1\nSystem  : %2\nDate      : %3").arg(version, systemText, date));
}

void ZAboutDialog::setProductName(const char *t)
{
    // A null text leaves the stored name and the labels unchanged.
    if (t == nullptr)
        return;
    productName = zText(t);
    rewriteTitle();
}

void ZAboutDialog::setCompanyName(const char *t)
{
    if (t == nullptr)
        return;
    companyName = zText(t);
    rewriteTitle();
}

void ZAboutDialog::setVersion(const char *t, int number)
{
    // A negative number keeps the stored version number, and a null text keeps the stored version
    // text. Both the title and the info block are rebuilt either way.
    if (number >= 0)
        versionNumber = number;
    if (t)
        version = zText(t);
    rewriteTitle();
    rewriteInfo();
}

void ZAboutDialog::setSystemText(const char *t)
{
    if (t == nullptr)
        return;
    systemText = zText(t);
    rewriteInfo();
}

void ZAboutDialog::setDate(const char *t)
{
    if (t == nullptr)
        return;
    date = zText(t);
    rewriteInfo();
}

void ZAboutDialog::setAdditionalInfo(const char *t)
{
    if (t)
        lblAdditionInfo->setText(zText(t));
}

void ZAboutDialog::setCopyright(const char *t)
{
    if (t)
        lblCopyRights->setText(zText(t));
}

// The logo is painted as the widget's background brush, with the image's corner colour-table entry
// merged into the dialog's window colour. The widget is fixed to the image size. A null path or an
// unreadable file keeps the previous logo.
void ZAboutDialog::setCompanyLogo(const char *path)
{
    if (path == nullptr)
        return;
    QImage image = mergedLogo(QString::fromLocal8Bit(path), palette().color(QPalette::Active, QPalette::Window));
    if (image.isNull())
        return;
    QPalette p = wCompanyLogo->palette();
    p.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(image)));
    wCompanyLogo->setAutoFillBackground(true);
    wCompanyLogo->setPalette(p);
    wCompanyLogo->setFixedSize(image.size());
}

// Unlike the company logo, no colour merging is done here; the pixmap is shown as loaded and the
// label is fixed to its size.
void ZAboutDialog::setProductLogo(const char *path)
{
    if (path == nullptr)
        return;
    QPixmap pm(QString::fromLocal8Bit(path));
    if (pm.isNull())
        return;
    wProductLogo->setPixmap(pm);
    wProductLogo->setFixedSize(pm.size());
}

void ZAboutDialog::closeThis()
{
    // Result 0 is QDialog's Rejected value, which is what a caller of exec sees after OK.
    done(0);
}

/* ---- ZSimpleDebugger ---- */

ZSimpleDebugger_Text::ZSimpleDebugger_Text(QWidget *parent) : QTextEdit(parent)
{
    // Wrapping is off so that each text block is exactly one shown line. Block numbers then equal
    // line numbers, and the margin's y positions map to single lines.
    setLineWrapMode(QTextEdit::NoWrap);
    // The vertical scroll position is forwarded as the contents offset. The margin widget uses it
    // to shift its marks along with the text.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { emit contentsMoving(0, v); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &s) { emit contentsResized((int)s.width(), (int)s.height()); });
}

QSize ZSimpleDebugger_Text::minimumSizeHint() const
{
    // The minimum is only the scroll bars plus the frame, so the layout may shrink the editor down
    // to that.
    return QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

void ZSimpleDebugger_Text::resizeEvent(QResizeEvent *e)
{
    // A resize can change the document layout without firing documentSizeChanged, so the size is
    // reported again after the base class has handled the event.
    QTextEdit::resizeEvent(e);
    QSizeF s = document()->size();
    emit contentsResized((int)s.width(), (int)s.height());
}

int ZSimpleDebugger_Text::lineAt(int y) const
{
    // y is in document coordinates, not viewport coordinates; the margin adds its scroll offset
    // before emitting. A fuzzy hit returns the nearest position, and that position's block number
    // is the 0-based line. The result is -1 when nothing is hit.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    int pos = layout->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (pos < 0)
        return -1;
    QTextBlock b = document()->findBlock(pos);
    return b.isValid() ? b.blockNumber() : -1;
}

int ZSimpleDebugger_Text::lineCenterY(int line) const
{
    // Returns the vertical centre of the line's block in document coordinates. For example, a
    // block at top 30 with height 16 gives 38. A negative line or a line past the end gives -1.
    if (line < 0)
        return -1;
    QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid())
        return -1;
    QRectF r = document()->documentLayout()->blockBoundingRect(b);
    return (int)(r.top() + r.height() / 2);
}

ZSimpleDebugger_Draw::ZSimpleDebugger_Draw(QWidget *parent) : QWidget(parent)
{
    // The margin is fixed at 50 pixels and filled with the Base colour, so it looks like part of
    // the editor's text area.
    setFixedWidth(50);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
}

QSize ZSimpleDebugger_Draw::minimumSizeHint() const
{
    return QSize(50, 0);
}

void ZSimpleDebugger_Draw::addMark(int y)
{
    // Marks are stored as document y positions, not line numbers. An equal y is not added twice.
    for (int m : marks)
        if (m == y)
            return;
    marks.push_back(y);
    update();
}

void ZSimpleDebugger_Draw::removeMark(int y)
{
    // The first equal entry is set to -1 instead of being erased. paintEvent skips negative
    // entries, so the vector only shrinks through clearMarks.
    for (int &m : marks)
        if (m == y) {
            m = -1;
            update();
            return;
        }
}

void ZSimpleDebugger_Draw::clearMarks()
{
    marks.clear();
    update();
}

void ZSimpleDebugger_Draw::setArrow(int y)
{
    arrowY = y;
    update();
}

void ZSimpleDebugger_Draw::setContentsPos(int, int y)
{
    // Only the y offset is kept. It is the editor's vertical scroll bar value.
    offsetY = y;
    update();
}

void ZSimpleDebugger_Draw::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Translating by the scroll offset lines up marks stored in document coordinates with the
    // scrolled text. Each mark is a red circle of radius 7 centred at x 30, crossed by a white
    // bar.
    p.translate(0, -offsetY);
    for (int y : marks) {
        if (y < 0)
            continue;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::red);
        p.drawEllipse(23, y - 7, 14, 14);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(26, y, 34, y);
    }
    // A negative arrow position means no current line. The green arrow's tip sits at x 18 on the
    // line's centre.
    if (arrowY >= 0) {
        const int y = arrowY;
        QPolygon arrow({QPoint(4, y - 2), QPoint(12, y - 2), QPoint(12, y - 6), QPoint(18, y), QPoint(12, y + 6),
                        QPoint(12, y + 2), QPoint(4, y + 2)});
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::green);
        p.drawPolygon(arrow);
    }
}

void ZSimpleDebugger_Draw::mousePressEvent(QMouseEvent *e)
{
    pressX = (int)e->position().x();
    // The press is stored in document coordinates, the same frame as the marks and lineAt.
    pressY = (int)e->position().y() + offsetY;
}

void ZSimpleDebugger_Draw::mouseReleaseEvent(QMouseEvent *e)
{
    const int x = (int)e->position().x(), y = (int)e->position().y() + offsetY;
    // A click counts only if the release is less than 3 pixels from the press in both directions;
    // larger moves are treated as drags and ignored. pressX = -1 means no press is pending.
    if (pressX >= 0 && std::abs(x - pressX) < 3 && std::abs(y - pressY) < 3)
        emit contentsClicked(x, y);
    pressX = pressY = -1;
}

// The margin sits on the left and the text editor on the right. Editor scrolling moves the
// margin's marks, and a click in the margin is turned into a line number for the caller's routine.
ZSimpleDebugger::ZSimpleDebugger(QWidget *parent, const char *name, int data, ZLineRoutine cb)
    : QWidget(parent), clientData(data), lineCallback(cb)
{
    setObjectName(name ? name : "");
    QHBoxLayout *layout = new QHBoxLayout(this);
    scroll = new ZSimpleDebugger_Draw(this);
    text_edit = new ZSimpleDebugger_Text(this);
    layout->addWidget(scroll);
    layout->addWidget(text_edit);
    connect(text_edit, &ZSimpleDebugger_Text::contentsResized, this, &ZSimpleDebugger::textContentsResized);
    connect(text_edit, &ZSimpleDebugger_Text::contentsMoving, scroll, &ZSimpleDebugger_Draw::setContentsPos);
    connect(scroll, &ZSimpleDebugger_Draw::contentsClicked, this, &ZSimpleDebugger::drawContentsClicked);
}

void ZSimpleDebugger::setMark(int line, bool on)
{
    // The line's y is fixed when this is called, so the text must already be loaded and laid out.
    // A line outside the text gives -1, which the margin stores but never paints.
    const int y = text_edit->lineCenterY(line);
    if (on)
        scroll->addMark(y);
    else
        scroll->removeMark(y);
}

void ZSimpleDebugger::clearMarks()
{
    scroll->clearMarks();
}

void ZSimpleDebugger::setCurrentLine(int line)
{
    // A line outside the text gives -1, which removes the arrow.
    scroll->setArrow(text_edit->lineCenterY(line));
}

void ZSimpleDebugger::textContentsResized(int, int)
{
    // Only a repaint is needed, because the marks keep their own y positions.
    scroll->update();
}

void ZSimpleDebugger::drawContentsClicked(int, int y)
{
    // The click's y is already in document coordinates. Clicks below the last line, or with no
    // routine set, do nothing.
    const int line = text_edit->lineAt(y);
    if (line >= 0 && lineCallback)
        lineCallback(line, clientData);
}

/* ---- ZTableJobMatrix ---- */

namespace
{
/* Draws no focus rectangle in the row and column of check boxes. */
class ZJobMatrixDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        // The focus state is cleared wherever focusShownAt reports no focus for that cell, so the
        // style draws no focus frame there.
        if (!ZTableJobMatrix::focusShownAt(index.row(), index.column()))
            o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, o, index);
    }
};
} // namespace

// A copy of the box's palette at creation is kept in savedPalette. row and column are filled in by
// the table that places the box.
ZTJMCheckBox::ZTJMCheckBox(const QString &text, ZTableJobMatrix *t)
    : QCheckBox(text, t), savedPalette(palette()), table(t)
{
    setObjectName("check");
    connect(this, &QCheckBox::toggled, this, &ZTJMCheckBox::runCallback);
}

void ZTJMCheckBox::runCallback(bool) {}

// Rows keep a fixed height, cells cannot be selected or edited, and all user interaction goes
// through the check boxes placed in row 0 and column 0.
ZTableJobMatrix::ZTableJobMatrix(QWidget *parent, const char *name) : QTableWidget(parent)
{
    setObjectName(name ? name : "");
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ZJobMatrixDelegate(this));
}

ZTJMCheckBox *ZTableJobMatrix::box(int row, int column) const
{
    // Null when the cell is empty or holds a widget of another type, so callers may probe any
    // cell.
    return qobject_cast<ZTJMCheckBox *>(cellWidget(row, column));
}

void ZTableJobMatrix::setColumnBoxes(const char *const *names, int n)
{
    // Column 0 is kept for the row boxes and row 0 for the column boxes, so cell (0,0) stays
    // empty. For example, n = 3 gives 4 columns with boxes in columns 1 to 3. names must hold n
    // entries.
    setColumnCount(n + 1);
    if (rowCount() < 1)
        setRowCount(1);
    for (int i = 0; i < n; i++) {
        ZTJMCheckBox *b = new ZTJMCheckBox(zText(names[i]), this);
        b->row = 0;
        b->column = i + 1;
        setCellWidget(0, i + 1, b);
    }
}

void ZTableJobMatrix::setRowBoxes(const char *const *names, int n)
{
    // Mirrors setColumnBoxes: entry i goes into table row i + 1 of column 0. At least one column
    // is ensured so the boxes have a cell.
    if (columnCount() < 1)
        setColumnCount(1);
    setRowCount(n + 1);
    for (int i = 0; i < n; i++) {
        ZTJMCheckBox *b = new ZTJMCheckBox(zText(names[i]), this);
        b->row = i + 1;
        b->column = 0;
        setCellWidget(i + 1, 0, b);
    }
}

void ZTableJobMatrix::setRowBoxesEnabled(bool on)
{
    // Only the row boxes in column 0 are changed; the column boxes in row 0 keep their state.
    if (rowCount() == 0 && columnCount() == 0)
        return;
    for (int r = 1; r < rowCount(); r++)
        if (QWidget *w = cellWidget(r, 0))
            w->setEnabled(on);
}

void ZTableJobMatrix::setRowBoxColor(int entry, const QColor &c)
{
    // entry is 0-based, so table row entry + 1. Auto-fill is turned on so the Window colour
    // actually shows behind the box.
    if (entry < 0 || rowCount() == 0)
        return;
    if (ZTJMCheckBox *b = box(entry + 1, 0)) {
        QPalette p = b->palette();
        p.setColor(QPalette::Window, c);
        b->setAutoFillBackground(true);
        b->setPalette(p);
    }
}

const int *ZTableJobMatrix::checkedRows(int *count)
{
    // The returned pointer refers to a member vector and stays valid only until the next call.
    // Entries are 0-based. For example, row boxes in table rows 1 to 3 with rows 1 and 3 checked
    // give {0, 2} and a count of 2.
    checkedRowList.clear();
    // With no row boxes the result is null and the count is 0.
    if (rowCount() <= 1) {
        if (count)
            *count = 0;
        return nullptr;
    }
    for (int r = 1; r < rowCount(); r++)
        if (ZTJMCheckBox *b = box(r, 0); b && b->isChecked())
            checkedRowList.push_back(r - 1);
    if (count)
        *count = (int)checkedRowList.size();
    return checkedRowList.data();
}

const int *ZTableJobMatrix::checkedColumns(int *count)
{
    // Same rules as checkedRows but for the column boxes in row 0. A box in table column c reports
    // c - 1.
    checkedColumnList.clear();
    if (columnCount() <= 1) {
        if (count)
            *count = 0;
        return nullptr;
    }
    for (int c = 1; c < columnCount(); c++)
        if (ZTJMCheckBox *b = box(0, c); b && b->isChecked())
            checkedColumnList.push_back(c - 1);
    if (count)
        *count = (int)checkedColumnList.size();
    return checkedColumnList.data();
}

void ZTableJobMatrix::setAllRowsChecked(bool on)
{
    // Each change of state emits toggled, so every changed box reaches its runCallback.
    for (int r = 1; r < rowCount(); r++)
        if (ZTJMCheckBox *b = box(r, 0))
            b->setChecked(on);
}

void ZTableJobMatrix::setRowChecked(int entry, bool on)
{
    // An entry with no box, including one past the end, is ignored.
    if (ZTJMCheckBox *b = box(entry + 1, 0))
        b->setChecked(on);
}

void ZTableJobMatrix::setAllColumnsChecked(bool on)
{
    for (int c = 1; c < columnCount(); c++)
        if (ZTJMCheckBox *b = box(0, c))
            b->setChecked(on);
}

void ZTableJobMatrix::clearBoxes()
{
    // The check boxes are taken out of their cells, but the row and column counts stay as they
    // were.
    for (int r = 1; r < rowCount(); r++)
        removeCellWidget(r, 0);
    for (int c = 1; c < columnCount(); c++)
        removeCellWidget(0, c);
}

/* ---- ZCursorWatchWithTimer ---- */

ZCursorWatchWithTimer::ZCursorWatchWithTimer(QObject *parent, const char *name) : QObject(parent)
{
    // Shows the wait cursor for a limited time. startWatch pushes the application override cursor
    // and arms a single-shot timer, and the timer or the destructor pops it through
    // restoreAppCursor.
    setObjectName(name ? name : "");
}

ZCursorWatchWithTimer::~ZCursorWatchWithTimer()
{
    // Restores the cursor if the timer has not yet fired, so the override cursor stack is not left
    // with an extra entry.
    restoreAppCursor();
}

void ZCursorWatchWithTimer::startWatch(int ms)
{
    // Each call pushes one override cursor and makes a new timer owned by this object.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    watching = true;
    timer = new QTimer(this);
    timer->setObjectName("RestoreStateTimer");
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &ZCursorWatchWithTimer::restoreAppCursor);
    timer->start(ms);
}

void ZCursorWatchWithTimer::restoreAppCursor()
{
    // The watching flag lets only the first of timer expiry and destruction pop the cursor, so one
    // watch never restores twice.
    if (!watching)
        return;
    watching = false;
    if (timer)
        timer->stop();
    QApplication::restoreOverrideCursor();
}

/* ---- Window flags ---- */

Qt::WindowFlags zDialogFlags(int qt3)
{
    // Without bit 0x10, a dialog gets the usual title bar, system menu and close button. With 0x10
    // only the title (0x80) and system menu (0x100) are added when asked for, and no close button
    // is given. Bits 0x200, 0x400 and 0x1000 add minimize, maximize and stay-on-top in both cases.
    // All other bits are ignored.
    Qt::WindowFlags f = Qt::Dialog;
    if (qt3 & 0x10) {
        f |= Qt::CustomizeWindowHint;
        if (qt3 & 0x80)
            f |= Qt::WindowTitleHint;
        if (qt3 & 0x100)
            f |= Qt::WindowSystemMenuHint;
    } else {
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (qt3 & 0x200)
        f |= Qt::WindowMinimizeButtonHint;
    if (qt3 & 0x400)
        f |= Qt::WindowMaximizeButtonHint;
    if (qt3 & 0x1000)
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

/* ---- ZOptionDialog ---- */

ZOptionDialog::ZOptionDialog(const char *caption, const char *message, const char *const *options, int k,
                             QWidget *parent, const char *name, bool modal, int flags)
    : QDialog(parent, zDialogFlags(flags)), kind(k)
{
    // A modal or modeless prompt with one choice among the given options. kind 0 uses a combo box,
    // kind 2 uses radio buttons, and any other value uses a list. The dialog ends with the 1-based
    // choice, or 0 on Cancel.
    setObjectName(name ? name : "");
    setModal(modal);
    setMinimumWidth(200);
    setWindowTitle(zText(caption));
    QVBoxLayout *top = new QVBoxLayout(this);
    top->setSpacing(5);
    top->setContentsMargins(5, 5, 5, 5);
    lblMessage = new QLabel(zText(message), this);
    lblMessage->setAlignment(Qt::AlignCenter);
    top->addWidget(lblMessage);
    prompt = zText("Please select one of the following : ");

    QStringList texts;
    // A null options array, or a null first entry, gives no choices.
    for (int i = 0; options != nullptr && options[i] != nullptr; i++)
        texts << zText(options[i]);
    QGroupBox *grp = new QGroupBox(prompt, this);
    QVBoxLayout *column = new QVBoxLayout(grp);
    if (kind == 0) {
        grp->setObjectName("grp");
        comboBox = new QComboBox(grp);
        comboBox->setObjectName("combo");
        comboBox->setEditable(false);
        comboBox->addItems(texts);
        comboBox->setCurrentIndex(0);
        column->addWidget(comboBox);
    } else if (kind == 2) {
        radioGroup = new QButtonGroup(grp);
        radioGroup->setExclusive(true);
        for (int i = 0; i < texts.size(); i++) {
            QRadioButton *b = new QRadioButton(texts[i], grp);
            // Each radio button's id is its option index, which doneWithChoice turns into the
            // result.
            radioGroup->addButton(b, i);
            column->addWidget(b);
            // The first radio button starts checked and the group is exclusive, so one option is
            // always chosen.
            if (i == 0)
                b->setChecked(true);
        }
    } else {
        grp->setObjectName("grp");
        listBox = new QListWidget(grp);
        listBox->setObjectName("list");
        listBox->setSelectionMode(QAbstractItemView::SingleSelection);
        listBox->addItems(texts);
        listBox->setCurrentRow(0);
        const int h = listBox->sizeHintForRow(0);
        // Up to 10 entries, the list is sized to show every row plus one row of room. For example,
        // 4 entries at 18 pixels give 90 pixels. Longer lists keep their default height and
        // scroll.
        if (h > 0 && texts.size() <= 10)
            listBox->setFixedHeight((int)(texts.size() + 1) * h);
        // A double-click or activation of an entry ends the dialog at once, like Ok.
        connect(listBox, &QListWidget::itemDoubleClicked, this, &ZOptionDialog::runCallback);
        connect(listBox, &QListWidget::itemActivated, this, &ZOptionDialog::runCallback);
        column->addWidget(listBox);
    }
    top->addWidget(grp);

    QHBoxLayout *row = new QHBoxLayout();
    row->setSpacing(5);
    pbOk = new QPushButton(zText("&Ok"), this);
    pbCancel = new QPushButton(zText("&Cancel"), this);
    row->addWidget(pbOk);
    row->addWidget(pbCancel);
    top->addLayout(row);
    connect(pbOk, &QPushButton::clicked, this, &ZOptionDialog::runOkCallback);
    connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void ZOptionDialog::runCallback(QListWidgetItem *)
{
    doneWithChoice();
}

void ZOptionDialog::runOkCallback()
{
    doneWithChoice();
}

void ZOptionDialog::doneWithChoice()
{
    // The index is shifted by one so that 0 stays free for Cancel's Rejected. The second option,
    // for example, gives 2. An empty combo box or list reports -1, which also ends with 0.
    if (kind == 0)
        done(comboBox->currentIndex() + 1);
    else if (kind == 2)
        done(radioGroup->checkedId() + 1);
    else
        done(listBox->currentRow() + 1);
}

/* ---- ZMessageBoxDialog ---- */

QPixmap ZMessageBoxDialog::icon(int kind)
{
    // Draws one of three 32-pixel icons: an information balloon (0), a warning triangle (1) or a
    // red circle with a cross (2). Any other kind gives a null pixmap, and the message box then
    // shows no icon label.
    if (kind < 0 || kind > 2)
        return QPixmap();
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shadow(128, 128, 128, 160);
    QFont f("Times");
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    if (kind == 0) {
        QPainterPath balloon;
        balloon.addEllipse(QRectF(2, 2, 26, 22));
        balloon.moveTo(8, 20);
        balloon.lineTo(6, 29);
        balloon.lineTo(15, 23);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        // The shadow is drawn first and shifted down and right, so the outlined shape painted next
        // covers all of it except a lower-right edge.
        p.drawPath(balloon.translated(2, 2));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(balloon.simplified());
        p.setPen(Qt::blue);
        p.drawText(QRectF(2, 2, 26, 22), Qt::AlignCenter, "i");
    } else if (kind == 1) {
        const QPolygonF triangle({QPointF(15, 1), QPointF(29, 27), QPointF(1, 27)});
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawPolygon(triangle.translated(2, 3));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 230, 0));
        p.drawPolygon(triangle);
        p.setPen(Qt::black);
        p.drawText(QRectF(1, 6, 28, 21), Qt::AlignCenter, "!");
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(QRectF(4, 4, 27, 27));
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(1, 1, 27, 27));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(20, 20));
        p.drawLine(QPointF(20, 9), QPointF(9, 20));
    }
    return pm;
}

// Traced through zDialogFlags: with buttons, 0x602 has no 0x10 bit, so the box gets title, system
// menu and close, plus minimize and maximize. Without buttons, 0x10D0 gives only a title and
// stay-on-top, with no close button. The 0x40 bit is ignored.
ZMessageBoxDialog::ZMessageBoxDialog(QWidget *parent, const QString &message, int data, bool modal, int iconKind,
                                     bool buttons, const QString &text0, gui_qt_cb cb0, const QString &text1,
                                     gui_qt_cb cb1, const QString &text2, gui_qt_cb cb2)
    : QDialog(parent, zDialogFlags(buttons ? 0x602 : 0x10D0)), clientData(data)
{
    setModal(modal);
    topLayout = new QVBoxLayout(this);
    topLayout->setContentsMargins(12, 12, 12, 12);
    topLayout->setSpacing(12);
    rowLayout = new QHBoxLayout();
    rowLayout->setSpacing(12);
    topLayout->addLayout(rowLayout);
    const QPixmap pm = icon(iconKind);
    // Only icon kinds 0 to 2 get a label; for any other kind the message takes the whole row.
    if (!pm.isNull()) {
        lblPixmap = new QLabel(this);
        lblPixmap->setPixmap(pm);
        lblPixmap->setFixedSize(pm.size());
        rowLayout->addWidget(lblPixmap);
    }
    lblMessage = new QLabel(message, this);
    lblMessage->setAlignment(Qt::AlignCenter);
    rowLayout->addWidget(lblMessage);
    // Without buttons, no button texts or routines are stored. The box can then end only through
    // setSelfDestruct's timer, closing it from code, or its close event.
    if (!buttons)
        return;
    texts[0] = text0;
    texts[1] = text1;
    texts[2] = text2;
    callbacks[0] = cb0;
    callbacks[1] = cb1;
    callbacks[2] = cb2;
    // rowLayout is reused for a second row below the message row, holding the buttons.
    rowLayout = new QHBoxLayout();
    rowLayout->setSpacing(12);
    topLayout->addLayout(rowLayout);
    pb0 = new QPushButton(text0, this);
    pb1 = new QPushButton(text1, this);
    rowLayout->addWidget(pb0);
    rowLayout->addWidget(pb1);
    connect(pb0, &QPushButton::clicked, this, &ZMessageBoxDialog::run_cb_0);
    connect(pb1, &QPushButton::clicked, this, &ZMessageBoxDialog::run_cb_1);
    // The third button appears only when its text is not empty.
    if (!text2.isEmpty()) {
        pb2 = new QPushButton(text2, this);
        rowLayout->addWidget(pb2);
        connect(pb2, &QPushButton::clicked, this, &ZMessageBoxDialog::run_cb_2);
    }
    // The first button is the default, so Enter activates it.
    pb0->setDefault(true);
    topLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void ZMessageBoxDialog::runButton(int n)
{
    // With a routine set, the routine gets the dialog and the client data, and the dialog stays
    // open. Without one, button n ends the dialog with n + 1, so the results are 1 to 3 and 0
    // stays for a close.
    if (callbacks[n] != nullptr) {
        callbacks[n](static_cast<QWidget *>(this), clientData, 0);
        return;
    }
    done(n + 1);
}

void ZMessageBoxDialog::run_cb_0()
{
    runButton(0);
}

void ZMessageBoxDialog::run_cb_1()
{
    runButton(1);
}

void ZMessageBoxDialog::run_cb_2()
{
    runButton(2);
}

void ZMessageBoxDialog::closeEvent(QCloseEvent *e)
{
    // The close routine runs only for a modeless box. In every case the box then ends with result
    // 0.
    if (!isModal() && closeCallback != nullptr)
        closeCallback(static_cast<QWidget *>(this), clientData, 0);
    e->accept();
    done(0);
}

void ZMessageBoxDialog::setCloseCallback(gui_qt_cb cb, int data)
{
    closeCallback = cb;
    // The client data is shared with the button routines, so this also changes what they receive.
    clientData = data;
}

void ZMessageBoxDialog::setCheckBox(bool visible, bool checked, const QString &text)
{
    // The check box is created once, below whatever rows the layout already holds. Later calls
    // only update its text, state and visibility.
    if (chkBox == nullptr) {
        chkBox = new QCheckBox(this);
        topLayout->addSpacing(10);
        topLayout->addWidget(chkBox);
    }
    // An empty text gets the default wording.
    chkBox->setText(text.isEmpty() ? QString("Don't display this message again") : text);
    chkBox->setChecked(checked);
    chkBox->setVisible(visible);
}

bool ZMessageBoxDialog::checkBoxChecked() const
{
    return chkBox != nullptr && chkBox->isChecked();
}

/* A single-shot timer of the dialog, made on first use; it dies with it. */
static QTimer *dialogTimer(QDialog *d, const char *name)
{
    // Only direct children are searched, so a timer of the same name inside a child widget is
    // never picked up. Because an existing timer is reused, callers disconnect it before
    // connecting again, so it never fires a slot twice.
    QTimer *t = d->findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
    if (t == nullptr) {
        t = new QTimer(d);
        t->setObjectName(name);
        t->setSingleShot(true);
    }
    return t;
}

void ZMessageBoxDialog::setSelfDestruct(int seconds)
{
    // The expiry timer presses the first button when time runs out, exactly as run_cb_0 would. The
    // countdown timer lowers timeLeft once a second. A repeated call restarts both timers with the
    // new time.
    displayInterval = 1;
    timeLeft = seconds;
    QTimer *expiry = dialogTimer(this, "selfDestruct");
    disconnect(expiry, nullptr, this, nullptr);
    connect(expiry, &QTimer::timeout, this, &ZMessageBoxDialog::run_cb_0);
    expiry->start(seconds * 1000);
    QTimer *countdown = dialogTimer(this, "countdown");
    disconnect(countdown, nullptr, this, nullptr);
    connect(countdown, &QTimer::timeout, this, &ZMessageBoxDialog::updateTimeout);
    countdown->start(1000);
}

void ZMessageBoxDialog::showTimeLeft(const QString &message, int interval)
{
    // setSelfDestruct must have run first; without a remaining time the call only prints a notice.
    if (timeLeft <= 0) {
        std::printf("ZMessageBoxDialog: No timer has been defined to this message box!\n");
        std::fflush(stdout);
        return;
    }
    // The time row is built once and appended below the current rows. Later calls only update its
    // texts and interval.
    if (timeWidget == nullptr) {
        timeWidget = new QWidget(this);
        QHBoxLayout *row = new QHBoxLayout(timeWidget);
        row->setSpacing(5);
        row->setContentsMargins(0, 0, 0, 0);
        lblTimeoutMessage = new QLabel(timeWidget);
        lblTimeLeft = new QLabel(timeWidget);
        row->addWidget(lblTimeoutMessage);
        row->addWidget(lblTimeLeft);
        topLayout->addSpacing(10);
        topLayout->addWidget(timeWidget);
    }
    timeWidget->show();
    lblTimeoutMessage->setText(message.isEmpty() ? QString("This message will self destruct in: ") : message);
    // A non-positive interval is treated as 1 second.
    displayInterval = interval > 0 ? interval : 1;
    displayTimeout();
}

void ZMessageBoxDialog::updateTimeout()
{
    if (timeLeft <= 0)
        return;
    // The countdown timer is single-shot, so it is re-armed here each second until timeLeft
    // reaches 0.
    timeLeft--;
    dialogTimer(this, "countdown")->start(1000);
}

int ZMessageBoxDialog::nextDisplayDelay(int s, int i)
{
    // With more than 10 seconds left beyond one interval, the label is refreshed every i seconds;
    // near the end it is refreshed every second, and at 0 it stops. For example, s = 100 and i =
    // 30 give 30000 ms, s = 35 and i = 30 give 1000 ms, and s = 0 gives 0.
    if (s - i > 10)
        return i * 1000;
    return s > 0 ? 1000 : 0;
}

QString ZMessageBoxDialog::timeLeftText(int s)
{
    // Only the largest whole unit is shown, truncated. 3700 seconds show "1 Hour[s]", 125 show "2
    // Minute[s]", 45 show "45 Second[s]", and 0 or less gives an empty text.
    if (s / 3600 > 0)
        return QString("%1 Hour[s]").arg(s / 3600);
    if (s / 60 > 0)
        return QString("%1 Minute[s]").arg(s / 60);
    if (s > 0)
        return QString("%1 Second[s]").arg(s);
    return QString();
}

void ZMessageBoxDialog::displayTimeout()
{
    // timeLeft is lowered by the separate countdown timer. This routine only samples it, so the
    // shown value can lag by up to one display delay.
    const int delay = nextDisplayDelay(timeLeft, displayInterval);
    QTimer *display = dialogTimer(this, "display");
    if (delay > 0) {
        disconnect(display, nullptr, this, nullptr);
        connect(display, &QTimer::timeout, this, &ZMessageBoxDialog::displayTimeout);
        display->start(delay);
    }
    const QString text = timeLeftText(timeLeft);
    // An empty text leaves the last shown value on the label.
    if (lblTimeLeft != nullptr && !text.isEmpty())
        lblTimeLeft->setText(text);
}

/* ---- qdlgColorSetExt ---- */

QColor (*qdlgColorSetExt::chooseColor)(const QColor &initial) = [](const QColor &initial) {
    // Replaceable colour picker. The default opens the standard colour dialog without a parent,
    // and an invalid result (a cancel) makes SetColorPressed keep the old colour.
    return QColorDialog::getColor(initial, nullptr);
};

// Text colour, cell colour and font come from the list. Without a list, the application's window
// colours and a default font are used. The row height is the font's line spacing plus 4.
ZColorListItem::ZColorListItem(QListWidget *list, const QString &text) : QListWidgetItem(text, list)
{
    if (list != nullptr) {
        textColor = list->palette().color(QPalette::Active, QPalette::Text);
        cellColor = list->palette().color(QPalette::Active, QPalette::Base);
        font = list->font();
    } else {
        textColor = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
        cellColor = QApplication::palette().color(QPalette::Active, QPalette::Window);
    }
    setSizeHint(QSize(0, QFontMetrics(font).lineSpacing() + 4));
}

QColor ZColorListItem::paintedTextColor() const
{
    // Black text on a black cell would be unreadable, so in that case only the text is painted
    // white. rgb() is compared, so colours that differ only in alpha count as equal.
    const QColor black(Qt::black);
    if (cellColor.rgb() == black.rgb() && textColor.rgb() == black.rgb())
        return Qt::white;
    return textColor;
}

namespace
{

/* Paints the entries of the colour settings list as their ZColorListItem says. */
class ZColorListDelegate : public QStyledItemDelegate
{
public:
    explicit ZColorListDelegate(QListWidget *l) : QStyledItemDelegate(l), list(l) {}
    // Entries that are not ZColorListItem fall back to the normal painting. A selected entry gets
    // a 2-pixel blue border around its own cell colour instead of the style's highlight, so its
    // colour stays visible.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ZColorListItem *item = dynamic_cast<const ZColorListItem *>(list->item(index.row()));
        if (item == nullptr) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        p->setFont(item->font);
        const QRect r = option.rect;
        if (option.state & QStyle::State_Selected) {
            p->fillRect(r, Qt::blue);
            p->fillRect(r.adjusted(2, 2, -2, -2), item->cellColor);
        } else {
            p->fillRect(r, item->cellColor);
        }
        const QFontMetrics fm(item->font);
        p->setPen(item->paintedTextColor());
        // The text starts 3 pixels from the left. Its baseline is placed half the leading plus the
        // ascent plus one pixel below the row top.
        p->drawText(r.x() + 3, r.y() + fm.leading() / 2 + fm.ascent() + 1, item->text());
        p->restore();
    }

private:
    QListWidget *list;
};

} // namespace

// A settings dialog with one colour entry per list row. A narrow strip beside the list holds
// sample bars, and a frame shows the current entry's colour. The buttons hand the values array to
// routines set through setCallbacks.
qdlgColorSetExt::qdlgColorSetExt(QWidget *parent, const char *name, bool modal, int flags, void *data)
    : QDialog(parent, zDialogFlags(flags)), clientData(data)
{
    setObjectName(name ? name : "qdlgColorSetExt");
    setModal(modal);
    setWindowTitle(zText("Color Settings Extension"));
    setFixedSize(325, 360);
    QVBoxLayout *top = new QVBoxLayout(this);
    QGridLayout *grid = new QGridLayout();
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(10);
    ListBox_Layers = new QListWidget(this);
    ListBox_Layers->setObjectName("ListBox_Layers");
    ListBox_Layers->setItemDelegate(new ZColorListDelegate(ListBox_Layers));
    GroupBoxLines = new QGroupBox(this);
    GroupBoxLines->setObjectName("GroupBoxLines");
    GroupBoxLines->setFixedWidth(20);
    PushButton_setColor = new QPushButton(zText("Se&t Colors ..."), this);
    FrameSample = new QFrame(this);
    FrameSample->setObjectName("FrameSample");
    FrameSample->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    FrameSample->setAutoFillBackground(true);
    QPalette pal = FrameSample->palette();
    // The sample starts black until setColors or a selection fills it.
    pal.setColor(QPalette::Window, Qt::black);
    FrameSample->setPalette(pal);
    grid->addWidget(ListBox_Layers, 0, 0, 3, 1);
    grid->addWidget(GroupBoxLines, 0, 1, 3, 1);
    grid->addWidget(PushButton_setColor, 0, 2);
    grid->addWidget(FrameSample, 2, 2);
    top->addLayout(grid);
    QHBoxLayout *rows[2] = {new QHBoxLayout(), new QHBoxLayout()};
    for (QHBoxLayout *r : rows) {
        r->setContentsMargins(5, 5, 5, 5);
        r->setSpacing(10);
        top->addLayout(r);
    }
    PushButtonOk = new QPushButton(zText("&Ok"), this);
    PushButton_Apply = new QPushButton(zText("&Apply"), this);
    PushButton_Save = new QPushButton(zText("&Save"), this);
    PushButton_Recall = new QPushButton(zText("&Recall"), this);
    PushButton_System = new QPushButton(zText("S&ystem"), this);
    PushButtonCancel = new QPushButton(zText("&Cancel"), this);
    rows[0]->addWidget(PushButtonOk);
    rows[0]->addWidget(PushButton_Apply);
    rows[0]->addWidget(PushButton_Save);
    rows[1]->addWidget(PushButton_Recall);
    rows[1]->addWidget(PushButton_System);
    rows[1]->addWidget(PushButtonCancel);

    // Both the current-row change and the selection change go to the same handler, so keyboard
    // moves and mouse selection both update the sample frame.
    connect(ListBox_Layers, &QListWidget::currentRowChanged, this,
            qOverload<int>(&qdlgColorSetExt::ChangedListSelection));
    connect(ListBox_Layers, &QListWidget::itemSelectionChanged, this,
            [this] { ChangedListSelection(ListBox_Layers->currentItem()); });
    connect(PushButton_setColor, &QPushButton::clicked, this, &qdlgColorSetExt::SetColorPressed);
    connect(PushButtonOk, &QPushButton::clicked, this, &qdlgColorSetExt::OkPressed);
    connect(PushButton_Apply, &QPushButton::clicked, this, &qdlgColorSetExt::ApplyPressed);
    connect(PushButton_Save, &QPushButton::clicked, this, &qdlgColorSetExt::SavePressed);
    connect(PushButton_Recall, &QPushButton::clicked, this, &qdlgColorSetExt::RecallPressed);
    connect(PushButton_System, &QPushButton::clicked, this, &qdlgColorSetExt::SystemPressed);
    connect(PushButtonCancel, &QPushButton::clicked, this, &qdlgColorSetExt::CancelPressed);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

int qdlgColorSetExt::setEntries(char **names, int n)
{
    // A negative count fails with 1. Items are appended to those already in the list.
    if (n < 0)
        return 1;
    for (int i = 0; i < n; i++) {
        // A null names array gives empty entries. Otherwise names must hold n entries.
        ZColorListItem *item = new ZColorListItem(ListBox_Layers, zText(names ? names[i] : nullptr));
        // New entries show black text on red until setColors supplies real colours.
        item->textColor = Qt::black;
        item->cellColor = Qt::red;
    }
    // colors has one slot per list item, including items from earlier calls. values and entryCount
    // cover only the n entries of this call.
    colors.assign((size_t)ListBox_Layers->count(), QColor());
    currentEntry = 0;
    ListBox_Layers->setCurrentRow(0);
    entryCount = n;
    values.assign((size_t)n, 0);
    createSampleLines();
    return 0;
}

void qdlgColorSetExt::createSampleLines()
{
    // The previous bars are deleted first, so repeated calls do not stack them.
    for (QFrame *f : sampleLines)
        delete f;
    sampleLines.clear();
    const int h = ListBox_Layers->count() > 0 ? ListBox_Layers->sizeHintForRow(0) : 0;
    // The bars are placed from row 0's height. With h = 20, for example, bar i sits at y = 2 + 20
    // * i with a height of 18, matching the list rows only while every row has that height.
    for (int i = 0; i < entryCount; i++) {
        QFrame *f = new QFrame(GroupBoxLines);
        f->setObjectName(QString("SampleLine%1").arg(i));
        f->setGeometry(5, 2 + i * h, 10, h - 2);
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, colors[(size_t)i]);
        f->setPalette(pal);
        sampleLines.push_back(f);
    }
}

static void fillWith(QWidget *w, const QColor &c)
{
    // Only the palette is changed. Each widget passed here has auto-fill set, so the Window colour
    // is what is painted.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

void qdlgColorSetExt::showEntryColor(int entry)
{
    // Out-of-range entries are ignored.
    if (entry < 0 || (size_t)entry >= colors.size())
        return;
    if ((size_t)entry < sampleLines.size())
        fillWith(sampleLines[(size_t)entry], colors[(size_t)entry]);
    if (ZColorListItem *item = dynamic_cast<ZColorListItem *>(ListBox_Layers->item(entry)))
        item->cellColor = colors[(size_t)entry];
    // The cell colour lives on the item rather than in the model, so no change signal fires and
    // the viewport is repainted directly.
    ListBox_Layers->viewport()->update();
}

int qdlgColorSetExt::setColors(const int *given)
{
    // With a given array, its first entryCount values replace values; with null, the stored values
    // are shown again, as Recall and System use it. Each value is read as a QRgb whose alpha byte
    // is ignored, so 0x00ff0000 shows opaque red.
    for (int i = 0; i < entryCount && (size_t)i < colors.size(); i++) {
        if (given != nullptr)
            values[(size_t)i] = given[i];
        colors[(size_t)i] = QColor::fromRgb((QRgb)values[(size_t)i]);
        showEntryColor(i);
    }
    currentEntry = 0;
    ListBox_Layers->setCurrentRow(0);
    // The sample frame and the current entry go back to entry 0 after every load.
    if (!colors.empty())
        fillWith(FrameSample, colors[0]);
    return 0;
}

int qdlgColorSetExt::setCallbacks(gui_qt_color_rtn const *cbs)
{
    // cbs must hold 6 routines. Slots 0 to 4 are called by Ok, Apply, Save, Recall and System. A
    // null routine in a slot turns its button into a plain close (Ok) or a no-op.
    int status = 0;
    for (int type = 0; type < 6; type++)
        if (setTypedCallback(cbs[type], type) != 0)
            status = 1;
    return status;
}

int qdlgColorSetExt::setTypedCallback(gui_qt_color_rtn cb, int type)
{
    if (type < 0 || type > 5)
        return 1;
    callbacks[type] = cb;
    return 0;
}

int qdlgColorSetExt::setEntryColor(int entry, const QColor &c)
{
    // Returns 2 for an entry outside the list or the colour slots. Only the shown colour changes,
    // not values, so the routines still receive the stored number for that entry.
    if (entry < 0 || entry >= ListBox_Layers->count() || (size_t)entry >= colors.size())
        return 2;
    colors[(size_t)entry] = c;
    showEntryColor(entry);
    return 0;
}

int qdlgColorSetExt::entryPixel(int entry) const
{
    // 0 for an entry outside values.
    return entry >= 0 && (size_t)entry < values.size() ? values[(size_t)entry] : 0;
}

int qdlgColorSetExt::pixelToRrggbb(int pixel)
{
    // Each 0 to 255 channel is scaled by 0.3882353 and truncated, so 255 gives 99. The three
    // two-digit results are packed as decimal rrggbb: 0xff0000 gives 990000, and 0x808080 gives
    // 494949.
    const int rr = (int)(qRed((QRgb)pixel) * 0.3882353);
    const int gg = (int)(qGreen((QRgb)pixel) * 0.3882353);
    const int bb = (int)(qBlue((QRgb)pixel) * 0.3882353);
    return (rr * 100 + gg) * 100 + bb;
}

void qdlgColorSetExt::ChangedListSelection(int row)
{
    // The list reports -1 when it has no current row; that and any row without a colour slot are
    // ignored.
    if (row < 0 || (size_t)row >= colors.size())
        return;
    currentEntry = row;
    fillWith(FrameSample, colors[(size_t)row]);
}

void qdlgColorSetExt::ChangedListSelection(QListWidgetItem *)
{
    ChangedListSelection(ListBox_Layers->currentRow());
}

void qdlgColorSetExt::SetColorPressed()
{
    // The dialog is moved to (20, 20) before the picker opens.
    move(20, 20);
    if ((size_t)currentEntry >= colors.size())
        return;
    const QColor c = chooseColor(colors[(size_t)currentEntry]);
    if (!c.isValid())
        return;
    colors[(size_t)currentEntry] = c;
    // The stored value drops the alpha byte, so only 24-bit RGB reaches the routines.
    values[(size_t)currentEntry] = (int)(c.rgb() & 0xffffff);
    fillWith(FrameSample, c);
    showEntryColor(currentEntry);
}

void qdlgColorSetExt::CancelPressed()
{
    // No routine is called. Edits already made stay in values and in the list, and show again if
    // the dialog is shown again.
    close();
}

void qdlgColorSetExt::OkPressed()
{
    // The routine gets the client data, the values array and the entry count. The pointer is only
    // guaranteed valid during the call.
    if (callbacks[0])
        callbacks[0](clientData, values.data(), entryCount);
    close();
}

void qdlgColorSetExt::ApplyPressed()
{
    if (callbacks[1])
        callbacks[1](clientData, values.data(), entryCount);
}

void qdlgColorSetExt::SavePressed()
{
    if (callbacks[2])
        callbacks[2](clientData, values.data(), entryCount);
}

void qdlgColorSetExt::reloadFromValues()
{
    setColors(nullptr);
}

void qdlgColorSetExt::RecallPressed()
{
    if (callbacks[3] == nullptr)
        return;
    // The routine may rewrite values in place. The reload then paints every entry from the array
    // and returns the selection to entry 0.
    callbacks[3](clientData, values.data(), entryCount);
    reloadFromValues();
}

void qdlgColorSetExt::SystemPressed()
{
    if (callbacks[4] == nullptr)
        return;
    callbacks[4](clientData, values.data(), entryCount);
    reloadFromValues();
}

/* ---- ZPrintPreview ---- */

static bool runPrintDialog(QPrinter *printer, QWidget *parent)
{
    // True only when the print dialog is accepted through zModalRun.
    QPrintDialog dialog(printer, parent);
    return zModalRun(&dialog) == QDialog::Accepted;
}

// Replaceable printer setup step used by setOk.
bool (*zPrinterSetup)(QPrinter *printer, QWidget *parent) = runPrintDialog;

namespace
{

struct PaperEntry {
    const char *text;
    QPageSize::PageSizeId id;
};

// The combo box is filled in this order, so a combo index equals a table index. Index 4, A4, is
// the default chosen in setReset.
const PaperEntry paperTable[24] = {
    {"A0 (841 x 1189 mm)", QPageSize::A0},    {"A1 (594 x 841 mm)", QPageSize::A1},
    {"A2 (420 x 594 mm)", QPageSize::A2},     {"A3 (297 x 420 mm)", QPageSize::A3},
    {"A4 (210 x 297 mm)", QPageSize::A4},     {"A5 (148 x 210 mm)", QPageSize::A5},
    {"A6 (105 x 148 mm)", QPageSize::A6},     {"A7 (74 x 105 mm)", QPageSize::A7},
    {"A8 (52 x 74 mm)", QPageSize::A8},       {"A9 (37 x 52 mm)", QPageSize::A9},
    {"B0 (1030 x 1456 mm)", QPageSize::B0},   {"B1 (728 x 1030 mm)", QPageSize::B1},
    {"B2 (515 x 728 mm)", QPageSize::B2},     {"B3 (364 x 515 mm)", QPageSize::B3},
    {"B4 (257 x 364 mm)", QPageSize::B4},     {"B5 (182x257 mm)", QPageSize::B5},
    {"B6 (128 x 182 mm)", QPageSize::B6},     {"B7 (91 x 128 mm)", QPageSize::B7},
    {"B8 (64 x 91 mm)", QPageSize::B8},       {"B9 (45 x 64 mm)", QPageSize::B9},
    {"B10 (32 x 45 mm)", QPageSize::B10},     {"Ledger (432 x 279 mm)", QPageSize::Ledger},
    {"Legal  (216 x 356 mm)", QPageSize::Legal}, {"Letter (216 x 279 mm)", QPageSize::Letter},
};

/* The 9 x 9 picture of an image-position button: a black square in its cell. */
QPixmap positionPicture(int k)
{
    // Position k is row-major over a 3 by 3 grid: column k % 3 and row k / 3. For example, k = 5
    // blackens x 6 to 8 and y 3 to 5.
    QImage image(9, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            image.setPixel((k % 3) * 3 + x, (k / 3) * 3 + y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

QRadioButton *radio(const char *name, const char *text, QWidget *parent, QButtonGroup *group, int id,
                    QLayout *layout)
{
    // The button id in the group is what the connected slot receives through idClicked.
    QRadioButton *b = new QRadioButton(zText(text), parent);
    b->setObjectName(name);
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
}

QGroupBox *namedGroup(const char *name, const char *title, QWidget *parent)
{
    QGroupBox *g = new QGroupBox(zText(title), parent);
    g->setObjectName(name);
    return g;
}

/* A named widget holding a row of spacing 5 without margins. */
QHBoxLayout *namedRow(const char *name, QWidget *parent)
{
    // The caller reaches the created widget through the returned layout's parentWidget.
    QWidget *w = new QWidget(parent);
    w->setObjectName(name);
    QHBoxLayout *row = new QHBoxLayout(w);
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

/* A named check box added to a button group and a layout. */
QCheckBox *check(const char *name, const char *text, QWidget *parent, QButtonGroup *group, int id, QLayout *layout)
{
    QCheckBox *b = new QCheckBox(zText(text), parent);
    b->setObjectName(name);
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
}

ZSpinBox *marginBox(const char *name, QWidget *parent)
{
    ZSpinBox *b = new ZSpinBox(parent, name);
    b->setMaximumWidth(80);
    return b;
}

/* The value a margin box shows. */
float shownValue(const ZSpinBox *b)
{
    // A box holds a step count, and its value is the minimum plus steps times the step, rounded to
    // hundredths. For example, minimum 1.0, step 0.1 and 7 steps show 1.7.
    const float v = b->minimumValue + (float)b->value() * b->stepValue;
    return std::round(v * 100.0f) / 100.0f;
}

} // namespace

// An index outside the 24 table entries, including -1 for an empty combo box, falls back to A4.
QPageSize::PageSizeId ZPrintPreview::pageSizeOf(int entry)
{
    return entry >= 0 && entry < 24 ? paperTable[entry].id : QPageSize::A4;
}

// The dialog composes one printed page: a captured widget image placed by margins, size, fit and
// alignment, plus optional titles and header blocks. The preview draws the same page scaled into
// frmPagePreview. Adding 0x300 to the flags always gives a minimize button, and a system menu when
// 0x10 is also set.
ZPrintPreview::ZPrintPreview(QWidget *parent, const char *name, bool modal, int flags)
    : QDialog(parent, zDialogFlags(flags | 0x300))
{
    setObjectName(name ? name : "dlgPrintPreview");
    setModal(modal);
    setWindowTitle(zText("Print Preview"));
    QHBoxLayout *top = new QHBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(10);
    paramWindow = new QFrame(this);
    paramWindow->setObjectName("paramWindow");
    paramWindow->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    previewWindow = new QWidget(this);
    previewWindow->setObjectName("previewWindow");
    top->addWidget(paramWindow);
    top->addWidget(previewWindow, 1);

    QVBoxLayout *params = new QVBoxLayout(paramWindow);
    params->setContentsMargins(10, 10, 10, 10);
    params->setSpacing(20);

    QGroupBox *grpPageHeader = namedGroup("grpPageHeader", "Page Header Information", paramWindow);
    QVBoxLayout *header = new QVBoxLayout(grpPageHeader);
    QWidget *topBottomHeaders = new QWidget(grpPageHeader);
    topBottomHeaders->setObjectName("topBottomHeaders");
    QGridLayout *titles = new QGridLayout(topBottomHeaders);
    titles->setSpacing(5);
    lblTitleTop = new QLabel(zText("Top:"), topBottomHeaders);
    lblTitleBottom = new QLabel(zText("Bottom:"), topBottomHeaders);
    leTitleTop = new QLineEdit(topBottomHeaders);
    leTitleTop->setObjectName("leTitleTop");
    leTitleBottom = new QLineEdit(topBottomHeaders);
    leTitleBottom->setObjectName("leTitleBottom");
    titles->addWidget(lblTitleTop, 0, 0);
    titles->addWidget(leTitleTop, 0, 1);
    titles->addWidget(lblTitleBottom, 1, 0);
    titles->addWidget(leTitleBottom, 1, 1);
    header->addWidget(topBottomHeaders);
    grpAddParam = new QGroupBox(grpPageHeader);
    grpAddParam->setObjectName("grpAddParam");
    QHBoxLayout *addParam = new QHBoxLayout(grpAddParam);
    addParamButtons = new QButtonGroup(grpAddParam);
    addParamButtons->setExclusive(false);
    // This group is not exclusive, so both header blocks can be on together. The id tells
    // setAddParam which one changed.
    chkKavroLogo = check("chkKavroLogo", "Product Info", grpAddParam, addParamButtons, 0, addParam);
    chkTimeDate = check("chkTimeDate", "Time and Date", grpAddParam, addParamButtons, 1, addParam);
    header->addWidget(grpAddParam);
    params->addWidget(grpPageHeader);

    QHBoxLayout *dao = namedRow("drawingAndOrientation", paramWindow);
    QWidget *drawingAndOrientation = dao->parentWidget();
    grpDrawOrWidget = namedGroup("grpDrawOrWidget", "Drawing Area / Whole", drawingAndOrientation);
    QVBoxLayout *source = new QVBoxLayout(grpDrawOrWidget);
    sourceButtons = new QButtonGroup(grpDrawOrWidget);
    optDrawArea = radio("optDrawArea", "Drawing Area", grpDrawOrWidget, sourceButtons, 0, source);
    optWhole = radio("optWhole", "Whole Screen", grpDrawOrWidget, sourceButtons, 1, source);
    grpPageOrientation = namedGroup("grpPageOrientation", "Page Orientation", drawingAndOrientation);
    QVBoxLayout *orientation = new QVBoxLayout(grpPageOrientation);
    orientationButtons = new QButtonGroup(grpPageOrientation);
    optLandScape = radio("optLandScape", "Landscape", grpPageOrientation, orientationButtons, 0, orientation);
    optPortrait = radio("optPortrait", "Portrait", grpPageOrientation, orientationButtons, 1, orientation);
    dao->addWidget(grpDrawOrWidget);
    dao->addWidget(grpPageOrientation);
    params->addWidget(drawingAndOrientation);

    grpMargin = namedGroup("grpMargin", "Page Margins", paramWindow);
    QHBoxLayout *margin = new QHBoxLayout(grpMargin);
    QWidget *marginControls = new QWidget(grpMargin);
    marginControls->setObjectName("marginControls");
    QGridLayout *marginGrid = new QGridLayout(marginControls);
    leTop = marginBox("leTop", marginControls);
    leLeft = marginBox("leLeft", marginControls);
    leRight = marginBox("leRight", marginControls);
    leBottom = marginBox("leBottom", marginControls);
    marginGrid->addWidget(leTop, 0, 1);
    marginGrid->addWidget(leLeft, 1, 0);
    marginGrid->addWidget(leRight, 1, 3);
    marginGrid->addWidget(leBottom, 2, 1);
    margin->addWidget(marginControls);
    grpUnits = namedGroup("grpUnits", "Units:", grpMargin);
    QVBoxLayout *units = new QVBoxLayout(grpUnits);
    unitsButtons = new QButtonGroup(grpUnits);
    optInch = radio("optInch", "Inch", grpUnits, unitsButtons, 0, units);
    optMM = radio("optMM", "Cm", grpUnits, unitsButtons, 1, units);
    margin->addWidget(grpUnits);
    params->addWidget(grpMargin);

    QHBoxLayout *saa = namedRow("sizeAndAspect", paramWindow);
    QWidget *sizeAndAspect = saa->parentWidget();
    grpPageSize = namedGroup("grpPageSize", "Page Size", sizeAndAspect);
    QVBoxLayout *pageSize = new QVBoxLayout(grpPageSize);
    cbPageSize = new QComboBox(grpPageSize);
    cbPageSize->setObjectName("cbPageSize");
    for (const PaperEntry &p : paperTable)
        cbPageSize->addItem(zText(p.text));
    pageSize->addWidget(cbPageSize);
    grpAspectRatio = namedGroup("grpAspectRatio", "Aspect Ratio", sizeAndAspect);
    QVBoxLayout *aspect = new QVBoxLayout(grpAspectRatio);
    aspectButtons = new QButtonGroup(grpAspectRatio);
    aspectButtons->setExclusive(false);
    optKeepAspectRatio = check("optKeepAspectRatio", "Keep Aspect Ratio", grpAspectRatio, aspectButtons, 0, aspect);
    optFitToPage = check("optFitToPage", "Fit To Page", grpAspectRatio, aspectButtons, 1, aspect);
    saa->addWidget(grpPageSize);
    saa->addWidget(grpAspectRatio);
    params->addWidget(sizeAndAspect);

    QHBoxLayout *alignment = namedRow("alignmentWidget", paramWindow);
    QWidget *alignmentWidget = alignment->parentWidget();
    grpInPageAlignment = namedGroup("grpInPageAlignment", "Image Alignment", alignmentWidget);
    QGridLayout *positions = new QGridLayout(grpInPageAlignment);
    alignmentButtons = new QButtonGroup(grpInPageAlignment);
    alignmentButtons->setExclusive(true);
    // Nine checkable buttons form an exclusive 3 by 3 grid. The id of the chosen button is the
    // image position passed to zPlaceImage.
    for (int k = 0; k < 9; k++) {
        QPushButton *b = new QPushButton(grpInPageAlignment);
        b->setObjectName("optIPA");
        b->setCheckable(true);
        b->setIcon(QIcon(positionPicture(k)));
        alignmentButtons->addButton(b, k);
        positions->addWidget(b, k / 3, k % 3);
    }
    chkTransparentBg = new QCheckBox(zText("Transparent Background"), alignmentWidget);
    chkTransparentBg->setObjectName("chkTransparentBg");
    alignment->addWidget(grpInPageAlignment);
    alignment->addWidget(chkTransparentBg);
    params->addWidget(alignmentWidget);
    params->addStretch();
    params->setSizeConstraint(QLayout::SetFixedSize);

    QVBoxLayout *previewColumn = new QVBoxLayout(previewWindow);
    previewColumn->setSpacing(20);
    lblPreview = new QLabel(zText("Preview    Window"), previewWindow);
    lblPreview->setObjectName("lblPreview");
    lblPreview->setAlignment(Qt::AlignCenter);
    QFont previewFont = zSingleByteLanguage() ? QFont("Arial", 12, QFont::Bold) : QFont();
    previewFont.setPointSize(12);
    lblPreview->setFont(previewFont);
    frmPagePreview = new QFrame(previewWindow);
    frmPagePreview->setObjectName("frmPagePreview");
    frmPagePreview->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frmPagePreview->setMinimumSize(400, 440);
    // The filter paints the preview image into this frame and redraws the preview on resize.
    frmPagePreview->installEventFilter(this);
    previewColumn->addWidget(lblPreview);
    previewColumn->addWidget(frmPagePreview);
    previewColumn->addStretch();
    QWidget *buttonsControl = new QWidget(previewWindow);
    buttonsControl->setObjectName("buttonsControl");
    QHBoxLayout *buttons = new QHBoxLayout(buttonsControl);
    buttons->setSpacing(20);
    pbOk = new QPushButton(zText("&OK"), buttonsControl);
    pbOk->setObjectName("pbOk");
    pbReset = new QPushButton(zText("&Reset"), buttonsControl);
    pbReset->setObjectName("pbReset");
    pbCancel = new QPushButton(zText("&Cancel"), buttonsControl);
    pbCancel->setObjectName("pbCancel");
    pbDummy = new QPushButton(buttonsControl);
    pbDummy->setObjectName("pbDummy");
    // A hidden button takes the default role, so none of OK, Reset or Cancel is the default.
    pbDummy->setDefault(true);
    pbDummy->hide();
    buttons->addWidget(pbOk);
    buttons->addWidget(pbReset);
    buttons->addWidget(pbCancel);
    buttons->addWidget(pbDummy);
    previewColumn->addWidget(buttonsControl);

    // Margin changes redraw as they are typed. The titles, below, redraw only on Enter.
    connect(leTop, &QSpinBox::textChanged, this, &ZPrintPreview::setTopMargin);
    connect(leBottom, &QSpinBox::textChanged, this, &ZPrintPreview::setBottomMargin);
    connect(leLeft, &QSpinBox::textChanged, this, &ZPrintPreview::setLeftMargin);
    connect(leRight, &QSpinBox::textChanged, this, &ZPrintPreview::setRightMargin);
    connect(unitsButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setUnits);
    connect(sourceButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setDrawWhole);
    connect(orientationButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setPageOrientation);
    connect(addParamButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setAddParam);
    connect(aspectButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setAspectRatio);
    connect(alignmentButtons, &QButtonGroup::idClicked, this, &ZPrintPreview::setContentAlignment);
    connect(leTitleTop, &QLineEdit::returnPressed, this, &ZPrintPreview::setTopTitle);
    connect(leTitleBottom, &QLineEdit::returnPressed, this, &ZPrintPreview::setBottomTitle);
    connect(cbPageSize, &QComboBox::textActivated, this, &ZPrintPreview::setPageSize);
    connect(pbCancel, &QPushButton::clicked, this, &ZPrintPreview::setCancel);
    connect(pbReset, &QPushButton::clicked, this, &ZPrintPreview::setReset);
    connect(pbOk, &QPushButton::clicked, this, &ZPrintPreview::setOk);
    connect(chkTransparentBg, &QCheckBox::clicked, this, &ZPrintPreview::makeTransparentPage);

    // The printer must exist before setReset, which sets its orientation and page size.
    newPrinter();
    previewImage = QImage(1, 1, QImage::Format_RGB32);
    previewImage.fill(Qt::white);
    setReset();
    top->setSizeConstraint(QLayout::SetFixedSize);
}

ZPrintPreview::~ZPrintPreview()
{
    // The dialog owns the printer.
    delete prn;
}

void ZPrintPreview::newPrinter()
{
    // Any previous printer and its settings are dropped. Full-page mode makes coordinates start at
    // the paper edge, so the only margins are those from the boxes.
    delete prn;
    prn = new QPrinter(QPrinter::HighResolution);
    prn->setFullPage(true);
}

void ZPrintPreview::resetPrinter()
{
    // Redraws are blocked while the printer and image are rebuilt, then one preview is drawn. The
    // sources are cleared, so the old capture stays until setSources supplies new widgets.
    redrawEnabled = false;
    pageBackground = Qt::white;
    wholeSource = nullptr;
    drawAreaSource = nullptr;
    newPrinter();
    prn->setPageOrientation(optLandScape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    prn->setPageSize(QPageSize(pageSizeOf(cbPageSize->currentIndex())));
    previewImage = QImage(1, 1, QImage::Format_RGB32);
    previewImage.fill(Qt::white);
    grabSource();
    redrawEnabled = true;
    drawPreview();
}

void ZPrintPreview::setDrawAreaEnabled(bool on)
{
    // Disabling the drawing area forces the whole-screen source.
    optDrawArea->setEnabled(on);
    if (!on)
        optWhole->setChecked(true);
}

void ZPrintPreview::setSources(QWidget *drawArea, QWidget *whole)
{
    drawAreaSource = drawArea;
    wholeSource = whole;
    // The preview is captured and drawn again from the new sources.
    grabSource();
    drawPreview();
}

void ZPrintPreview::setDateTime(const char *date, const char *time)
{
    dateLine = zText(date);
    timeLine = zText(time);
}

void ZPrintPreview::setInfoTexts(const char *product, const char *version, const char *extra)
{
    extraLine = zText(extra);
    // Builds four lines shown by the Product Info option. Each piece goes through zText, and a
    // null product or version gives an empty part.
    productInfo = QString("%1\n%2\n%3\n%4")
                      .arg(zText("The jox developers"), zText(product), zText("Version") + " " + zText(version),
                           zText("see README.md"));
}

void ZPrintPreview::grabSource()
{
    // With no widget for the chosen source, the last capture is kept.
    QWidget *src = optDrawArea->isChecked() ? drawAreaSource.data() : wholeSource.data();
    if (src != nullptr) {
        capturedImage = src->grab().toImage();
        // After grabbing the whole source, every child is asked to repaint.
        if (src == wholeSource.data())
            for (QWidget *w : src->findChildren<QWidget *>())
                w->update();
    }
    // The background colour's pixels become white only when Transparent Background is checked.
    // Colours are compared on RGB only.
    if (capturedImage.isNull() || !chkTransparentBg->isChecked())
        return;
    const QRgb bg = pageBackground.rgb() & 0xffffff;
    // For palette images only the first table entry matching the colour is rewritten; the pixels
    // keep their indices.
    if (capturedImage.depth() <= 8) {
        for (int i = 0; i < capturedImage.colorCount(); i++)
            if ((capturedImage.color(i) & 0xffffff) == bg) {
                capturedImage.setColor(i, qRgb(255, 255, 255));
                break;
            }
        return;
    }
    // Other formats are converted so each scan line can be read as 32-bit QRgb values.
    if (capturedImage.format() != QImage::Format_RGB32 && capturedImage.format() != QImage::Format_ARGB32)
        capturedImage = capturedImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < capturedImage.height(); y++) {
        QRgb *line = reinterpret_cast<QRgb *>(capturedImage.scanLine(y));
        for (int x = 0; x < capturedImage.width(); x++)
            if ((line[x] & 0xffffff) == bg)
                line[x] = qRgb(255, 255, 255);
    }
}

void ZPrintPreview::setMarginRanges(bool inches)
{
    // The centimetre limits are divided by cmPerInch for inches, so both units cover the same
    // physical range. Top and bottom start one centimetre above the side minimum.
    const float f = inches ? cmPerInch : 1.0f;
    const float topMin = minSideMargin + 1.0f;
    leTop->setRealRange(topMin / f, maxMargin / f, marginStep);
    leBottom->setRealRange(topMin / f, maxMargin / f, marginStep);
    leLeft->setRealRange(minSideMargin / f, maxMargin / f, marginStep);
    leRight->setRealRange(minSideMargin / f, maxMargin / f, marginStep);
}

/* Shows the step nearest to a value, kept inside the box's range. */
void ZPrintPreview::setMarginValue(ZSpinBox *box, float value)
{
    // For example, a minimum of 1.0, a step of 0.1 and a value of 1.74 give 7.4, which rounds to 7
    // steps and shows 1.7. The clamp keeps far-off values at the range ends.
    const long n = std::lround((value - box->minimumValue) / box->stepValue);
    box->setValue((int)std::clamp<long>(n, box->minimum(), box->maximum()));
}

void ZPrintPreview::marginsToInches()
{
    // All four values are read before the ranges change, because a new minimum and step change
    // what each box's step count means.
    float v[4];
    ZSpinBox *boxes[4] = {leTop, leBottom, leLeft, leRight};
    for (int i = 0; i < 4; i++)
        v[i] = shownValue(boxes[i]) / cmPerInch;
    setMarginRanges(true);
    for (int i = 0; i < 4; i++)
        setMarginValue(boxes[i], v[i]);
}

void ZPrintPreview::marginsToCm()
{
    float v[4];
    ZSpinBox *boxes[4] = {leTop, leBottom, leLeft, leRight};
    for (int i = 0; i < 4; i++)
        v[i] = shownValue(boxes[i]) * cmPerInch;
    setMarginRanges(false);
    for (int i = 0; i < 4; i++)
        setMarginValue(boxes[i], v[i]);
}

void ZPrintPreview::getCmMargins(float *top, float *bottom, float *left, float *right)
{
    // The result is always in centimetres, whatever unit the boxes show.
    const float f = optInch->isChecked() ? cmPerInch : 1.0f;
    if (top)
        *top = shownValue(leTop) * f;
    if (bottom)
        *bottom = shownValue(leBottom) * f;
    if (left)
        *left = shownValue(leLeft) * f;
    if (right)
        *right = shownValue(leRight) * f;
}

void ZPrintPreview::orderPair(int &a, int &b, bool smallerFirst) const
{
    // With smallerFirst true, a ends as the smaller value; otherwise a ends as the larger. Equal
    // values are left alone.
    if ((!smallerFirst && a < b) || (smallerFirst && b < a))
        std::swap(a, b);
}

void zPreviewPageSize(bool landscape, int width, int height, int *W, int *H)
{
    // In landscape the larger dimension becomes the width; in portrait the larger becomes the
    // height. For example, 2480 by 3508 in landscape gives W = 3508 and H = 2480.
    int a = width, b = height;
    if (landscape ? a < b : b < a)
        std::swap(a, b);
    *W = a;
    *H = b;
}

ZPagePlacement zPlaceImage(double W, double H, double left, double right, double top, double bottom, int pw, int ph,
                           bool fit, bool keepAspect, int position)
{
    ZPagePlacement r;
    // An empty image gives the default placement, whose drawn flag stays unset, and nothing is
    // painted.
    if (pw <= 0 || ph <= 0)
        return r;
    r.drawn = true;
    // sx and sy are the scales that make the image fill the space between the margins on each
    // axis.
    const double sx = (W - left - right) / pw, sy = (H - top - bottom) / ph;
    const double k = std::min(sx, sy);
    // Fit with aspect uses the smaller scale on both axes. Fit alone stretches each axis
    // separately. Without fit the image keeps its pixel size.
    if (fit && keepAspect) {
        r.dw = (int)(pw * k);
        r.dh = (int)(ph * k);
        r.scaleX = r.scaleY = k;
    } else if (fit) {
        r.dw = (int)(pw * sx);
        r.dh = (int)(ph * sy);
        r.scaleX = sx;
        r.scaleY = sy;
    } else {
        r.dw = pw;
        r.dh = ph;
    }
    // Positions 0 to 8 are row-major. Column 0 is flush with the left margin, column 1 is centred
    // between the margins, and column 2 is flush with the right margin; rows work the same way
    // vertically. For example, W = 1000, H = 1400, margins of 100, and a 400 by 200 image with fit
    // and aspect give an 800 by 400 image; position 4 puts it at x = 100, y = 500.
    if (position >= 0 && position <= 8) {
        const int column = position % 3, row = position / 3;
        r.x = column == 0 ? (int)left : column == 1 ? (int)((W - right + left - r.dw) * 0.5) : (int)(W - right - r.dw);
        r.y = row == 0 ? (int)top : row == 1 ? (int)((top + H - bottom - r.dh) * 0.5) : (int)(H - bottom - r.dh);
    }
    // An image larger than the space would start before the margins, so it is pushed back to the
    // top-left margin.
    if (r.x < left)
        r.x = (int)left;
    if (r.y < top)
        r.y = (int)top;
    r.sourceW = pw;
    r.sourceH = ph;
    // With fit the painter is scaled, so the position is divided back into unscaled units. In the
    // example above, x 100 and y 500 become 50 and 250 at scale 2.
    if (fit) {
        r.drawX = (int)(r.x / r.scaleX);
        r.drawY = (int)(r.y / r.scaleY);
    } else {
        r.drawX = r.x;
        r.drawY = r.y;
        // Without fit, an image wider or taller than the space is cropped at the right or bottom
        // margin.
        if (pw > W - left - right)
            r.sourceW = (int)(W - r.x - right);
        if (ph > H - top - bottom)
            r.sourceH = (int)(H - r.y - bottom);
    }
    return r;
}

/* A "Times" font of that many points on the printer, in page pixels. */
static QFont pageFont(int points, bool italic, int dpi)
{
    // The point size is turned into printer pixels at the given resolution. For example, 14 points
    // at 1200 dpi give 233 pixels. The minimum is 1.
    QFont f("Times");
    f.setPixelSize(std::max(1, points * dpi / 72));
    f.setItalic(italic);
    if (italic)
        f.setWeight(QFont::Normal);
    return f;
}

void ZPrintPreview::drawPage(QPainter &p, double W, double H, double left, double right, double top, double bottom,
                             bool texts)
{
    // A page drawn before any capture tries to capture first.
    if (capturedImage.isNull())
        grabSource();
    const ZPagePlacement pl = zPlaceImage(W, H, left, right, top, bottom, capturedImage.width(),
                                          capturedImage.height(), optFitToPage->isChecked(),
                                          optKeepAspectRatio->isChecked(), imagePosition);
    if (pl.drawn) {
        if (optFitToPage->isChecked()) {
            p.save();
            p.scale(pl.scaleX, pl.scaleY);
            p.drawImage(QPoint(pl.drawX, pl.drawY), capturedImage);
            p.restore();
        } else {
            p.drawImage(QPoint(pl.x, pl.y), capturedImage, QRect(0, 0, pl.sourceW, pl.sourceH));
        }
    }
    if (!texts)
        return;
    // Fonts use the printer's resolution even for the preview, because the preview painter is
    // scaled down by the same factor as the page.
    const int dpi = prn->resolution();
    p.setPen(Qt::black);
    const QFont titleFont = pageFont(14, true, dpi);
    const QFontMetrics tm(titleFont);
    p.setFont(titleFont);
    const QString topTitle = leTitleTop->text(), bottomTitle = leTitleBottom->text();
    // Both titles are centred across the page. The top title sits 1.2 line heights above the top
    // margin, and the bottom title 1.2 line heights below the bottom margin edge.
    p.drawText(((int)W - tm.horizontalAdvance(topTitle)) / 2, (int)(top - 1.2 * tm.height()), topTitle);
    p.drawText(((int)W - tm.horizontalAdvance(bottomTitle)) / 2, (int)(1.2 * tm.height() + H - bottom),
               bottomTitle);
    const QFont blockFont = pageFont(12, false, dpi);
    const QFontMetrics bm(blockFont);
    p.setFont(blockFont);
    // The product block is drawn at the paper's top edge, in a box 1.2 times its size that ends at
    // the right margin.
    if (chkKavroLogo->isChecked()) {
        const QSize s = bm.size(Qt::TextExpandTabs, productInfo);
        p.drawText(QRect((int)((W - right) - 1.2 * s.width()), 0, (int)(1.2 * s.width()), (int)(1.2 * s.height())),
                   Qt::AlignHCenter, productInfo);
    }
    // The date, time and extra lines form a block at the top edge starting at the left margin.
    if (chkTimeDate->isChecked()) {
        const QString block = QString("%1\n%2\n%3").arg(dateLine, timeLine, extraLine);
        const QSize s = bm.size(Qt::TextExpandTabs, block);
        p.drawText(QRect((int)left, 0, (int)(1.2 * s.width()), (int)(1.2 * s.height())), Qt::AlignHCenter, block);
    }
}

void ZPrintPreview::drawPreview()
{
    // No preview is drawn while the printer is being painted.
    if (printing)
        return;
    int W, H, Wmm, Hmm;
    // Both the pixel and the millimetre sizes are ordered by the dialog's orientation, so they
    // agree with each other.
    zPreviewPageSize(!portrait, prn->width(), prn->height(), &W, &H);
    zPreviewPageSize(!portrait, prn->widthMM(), prn->heightMM(), &Wmm, &Hmm);
    if (W <= 0 || H <= 0 || Wmm <= 0 || Hmm <= 0)
        return;
    // Pixels per millimetre on each axis. The margins below are centimetres times 10, times these
    // factors.
    const double xpm = (double)W / Wmm, ypm = (double)H / Hmm;
    float top, bottom, left, right;
    getCmMargins(&top, &bottom, &left, &right);
    // The scale makes the page fit a square of the frame's inner width minus 4 pixels. For
    // example, a = 396 and a portrait 2480 by 3508 page give l ≈ 0.113 and an image of about 279
    // by 396.
    const double a = frmPagePreview->width() - (2 * frmPagePreview->frameWidth() + 4);
    const double l = std::min(a / W, a / H);
    if (l <= 0)
        return;
    previewImage = QImage(std::max(1, (int)(W * l)), std::max(1, (int)(H * l)), QImage::Format_RGB32);
    previewImage.fill(Qt::white);
    QPainter p(&previewImage);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(l, l);
    drawPage(p, W, H, left * 10 * xpm, right * 10 * xpm, top * 10 * ypm, bottom * 10 * ypm, true);
    p.end();
    frmPagePreview->update();
}

bool ZPrintPreview::eventFilter(QObject *o, QEvent *e)
{
    // The frame's inside is filled with its Window colour and the preview image is centred on it.
    if (o == frmPagePreview && e->type() == QEvent::Paint) {
        QPainter p(frmPagePreview);
        const int fw = frmPagePreview->frameWidth();
        p.fillRect(frmPagePreview->rect().adjusted(fw, fw, -fw, -fw), frmPagePreview->palette().color(QPalette::Window));
        p.drawImage((frmPagePreview->width() - previewImage.width()) / 2,
                    (frmPagePreview->height() - previewImage.height()) / 2, previewImage);
    } else if (o == frmPagePreview && e->type() == QEvent::Resize && redrawEnabled) {
        drawPreview();
    }
    return QDialog::eventFilter(o, e);
}

bool ZPrintPreview::printPage(bool decorations)
{
    // Coordinates are printer pixels, and margin centimetres become pixels through the
    // pixels-per-millimetre factors. A zero millimetre size is taken as 1.
    const double W = prn->width(), H = prn->height();
    const double xpm = W / std::max(1, prn->widthMM()), ypm = H / std::max(1, prn->heightMM());
    float top = 0, bottom = 0, left = 0, right = 0;
    // Without decorations the margins stay zero, and the dialog itself is switched to stretched
    // fit at position 0. The image therefore fills the whole page, and these settings remain in
    // the dialog afterwards.
    if (decorations) {
        getCmMargins(&top, &bottom, &left, &right);
    } else {
        optFitToPage->setChecked(true);
        optKeepAspectRatio->setChecked(false);
        imagePosition = 0;
        if (QAbstractButton *b = alignmentButtons->button(0))
            b->setChecked(true);
    }
    QPainter p;
    // If the printer cannot start, an error box is shown and the call returns false without
    // painting.
    if (!p.begin(prn)) {
        QMessageBox box(QMessageBox::Critical, "Print Preview Error",
                        QString("Unable to print to selected printer %1\nCheck printer status before printing")
                            .arg(prn->printerName()),
                        QMessageBox::NoButton, nullptr);
        box.addButton("Ok", QMessageBox::AcceptRole);
        zModalRun(&box);
        return false;
    }
    p.setBackground(Qt::white);
    p.eraseRect(QRectF(0, 0, W, H));
    drawPage(p, W, H, left * 10 * xpm, right * 10 * xpm, top * 10 * ypm, bottom * 10 * ypm, decorations);
    // Success needs the painter to finish and the printer not to report an error.
    return p.end() && prn->printerState() != QPrinter::Error;
}

void ZPrintPreview::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Closing the window ends with 2, the same result Cancel sets.
    done(2);
}

void ZPrintPreview::makeTransparentPage()
{
    // The transparency rule is applied when capturing, so the source is grabbed again.
    grabSource();
    drawPreview();
}

void ZPrintPreview::setCancel()
{
    // The result is set before hiding so that a caller reading result() sees 2.
    setResult(2);
    hide();
}

void ZPrintPreview::setReset()
{
    // Result 1 marks a reset. The defaults are: both header blocks on, no titles, centimetres, the
    // whole source, portrait A4, zero steps in each margin box (its minimum), fit with aspect,
    // position 0 and no transparency.
    setResult(1);
    redrawEnabled = false;
    chkTimeDate->setChecked(true);
    chkKavroLogo->setChecked(true);
    leTitleTop->clear();
    leTitleBottom->clear();
    // The ranges are set before the values, so value 0 refers to the centimetre minimum.
    setMarginRanges(false);
    optWhole->setChecked(true);
    optMM->setChecked(true);
    unitsInches = false;
    portrait = true;
    optPortrait->setChecked(true);
    prn->setPageOrientation(QPageLayout::Portrait);
    cbPageSize->setCurrentIndex(4);
    prn->setPageSize(QPageSize(QPageSize::A4));
    for (ZSpinBox *b : {leTop, leBottom, leLeft, leRight})
        b->setValue(0);
    optFitToPage->setChecked(true);
    optKeepAspectRatio->setEnabled(true);
    optKeepAspectRatio->setChecked(true);
    imagePosition = 0;
    alignmentButtons->button(0)->setChecked(true);
    chkTransparentBg->setChecked(false);
    grabSource();
    redrawEnabled = true;
    drawPreview();
}

void ZPrintPreview::setOk()
{
    // Result 0 marks OK. The page is printed only when the setup dialog is accepted and a printer
    // name or output file has been chosen. The dialog is hidden in every case.
    setResult(0);
    if (zPrinterSetup(prn, this)) {
        if (prn->printerName().isEmpty() && prn->outputFileName().isEmpty()) {
            std::printf("ZPrintPreview: No compatible printers were found or selected!\n");
            std::fflush(stdout);
        } else {
            // printing stops drawPreview, so redraws requested during the print do not touch the
            // preview.
            printing = true;
            printPage(true);
            printing = false;
        }
    }
    hide();
}

void ZPrintPreview::setTopMargin(const QString &)
{
    // Changes made while redrawEnabled is off, during unit or orientation conversions, do not
    // redraw on each box.
    if (redrawEnabled)
        drawPreview();
}

void ZPrintPreview::setBottomMargin(const QString &)
{
    if (redrawEnabled)
        drawPreview();
}

void ZPrintPreview::setLeftMargin(const QString &)
{
    if (redrawEnabled)
        drawPreview();
}

void ZPrintPreview::setRightMargin(const QString &)
{
    if (redrawEnabled)
        drawPreview();
}

void ZPrintPreview::setUnits(int)
{
    redrawEnabled = false;
    // unitsInches holds the unit the boxes are in now, so clicking the option that is already
    // active changes nothing. The physical margins stay the same apart from rounding to the new
    // steps, so no redraw is made.
    if (optInch->isChecked() && !unitsInches) {
        marginsToInches();
        unitsInches = true;
    } else if (optMM->isChecked() && unitsInches) {
        marginsToCm();
        unitsInches = false;
    }
    redrawEnabled = true;
}

void ZPrintPreview::setDrawWhole(int)
{
    // A new source needs a new capture before the preview is drawn again.
    grabSource();
    redrawEnabled = true;
    drawPreview();
}

void ZPrintPreview::setPageOrientation(int)
{
    redrawEnabled = false;
    // All four values are read first, because each setMarginValue below changes a box at once.
    const float top = shownValue(leTop), bottom = shownValue(leBottom), left = shownValue(leLeft),
                right = shownValue(leRight);
    bool changed = false;
    // The margins rotate with the page. Going to landscape, the new top is the old right, bottom
    // the old left, left the old top and right the old bottom. For example, a portrait top of 2
    // and right of 1 become a landscape top of 1 and left of 2.
    if (optLandScape->isChecked() && portrait) {
        setMarginValue(leTop, right);
        setMarginValue(leBottom, left);
        setMarginValue(leLeft, top);
        setMarginValue(leRight, bottom);
        portrait = false;
        prn->setPageOrientation(QPageLayout::Landscape);
        changed = true;
    } else if (optPortrait->isChecked() && !portrait) {
        setMarginValue(leTop, left);
        setMarginValue(leBottom, right);
        setMarginValue(leLeft, bottom);
        setMarginValue(leRight, top);
        portrait = true;
        prn->setPageOrientation(QPageLayout::Portrait);
        changed = true;
    }
    (void)changed;
    redrawEnabled = true;
    drawPreview();
}

void ZPrintPreview::setTopTitle()
{
    drawPreview();
}

void ZPrintPreview::setBottomTitle()
{
    drawPreview();
}

void ZPrintPreview::setAddParam(int)
{
    drawPreview();
}

void ZPrintPreview::setPageSize(const QString &text)
{
    // The chosen text is matched against the translated table texts. With no match the printer
    // keeps its size, but the preview is still redrawn.
    for (const PaperEntry &p : paperTable)
        if (zText(p.text) == text) {
            prn->setPageSize(QPageSize(p.id));
            break;
        }
    drawPreview();
}

void ZPrintPreview::setAspectRatio(int)
{
    // Keep Aspect Ratio only has meaning together with Fit To Page. Turning fit off clears and
    // disables it.
    if (optFitToPage->isChecked()) {
        optKeepAspectRatio->setEnabled(true);
    } else {
        optKeepAspectRatio->setChecked(false);
        optKeepAspectRatio->setEnabled(false);
    }
    drawPreview();
}

void ZPrintPreview::setContentAlignment(int id)
{
    // id is the 0 to 8 row-major position used by zPlaceImage.
    imagePosition = id;
    drawPreview();
}
