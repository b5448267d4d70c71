/* gui_service.cpp
 *     The toolkit's dialog classes: the file dialog with a directory-accept row
 *     and a hidden-files switch, the login dialog, the about dialog, the simple
 *     debugger view with line marks, the job matrix table of check boxes and
 *     the short-lived wait cursor. */
#include "gui_qt_p.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <cstring>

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

ZFileDialog::ZFileDialog(QWidget *parent, ZCallback cb, int data, int w)
    : QFileDialog(parent), callback(cb), clientData(data), word(w)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setModal(true);
    lblDirDec = new QLabel(zText("Selected Directory:"), this);
    leDirDesc = new QLineEdit(this);
    leDirDesc->setReadOnly(true);
    connect(this, &QFileDialog::directoryEntered, this, &ZFileDialog::setDirString);
    dirButton = new QPushButton(zText("Accept Dir"), this);
    connect(dirButton, &QPushButton::clicked, this, &ZFileDialog::ZDirAccepted);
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
    QToolButton *detail = findChild<QToolButton *>("detailModeButton");
    QBoxLayout *row = nullptr;
    if (detail && detail->parentWidget())
        for (QBoxLayout *b : detail->parentWidget()->findChildren<QBoxLayout *>())
            if (b->indexOf(detail) >= 0)
                row = b;
    if (row)
        row->insertWidget(row->indexOf(detail) + 1, pbShowHiddenFiles);
    else if (QGridLayout *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(pbShowHiddenFiles, 0, grid->columnCount());
    setDirChoiceVisible(false);
}

void ZFileDialog::setDirChoiceVisible(bool on)
{
    dirRowVisible = on;
    for (QWidget *w :
         {static_cast<QWidget *>(lblDirDec), static_cast<QWidget *>(leDirDesc), static_cast<QWidget *>(dirButton)}) {
        if (on)
            w->clearMask();
        else
            w->setMask(QRegion(-1, -1, 1, 1));
    }
}

void ZFileDialog::setDirString(const QString &)
{
    leDirDesc->setText(directory().absolutePath());
}

void ZFileDialog::toggleHiddenFiles(bool on)
{
    QDir::Filters f = filter();
    if (on)
        f |= QDir::Hidden | QDir::System;
    else
        f &= ~(QDir::Hidden | QDir::System);
    setFilter(f);
}

void ZFileDialog::ZDirAccepted()
{
    done(2);
}

/* ---- ZOpenScreen ---- */

static void loginWarning(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, zText("Warning"), zText("Invalid User/Password entered"),
                    QMessageBox::NoButton, parent);
    box.addButton(zText("Ok"), QMessageBox::AcceptRole);
    box.exec();
}

void (*ZOpenScreen::warn)(QWidget *parent) = loginWarning;

/* An image whose top-left pixel's colour-table entry takes the colour. */
static QImage mergedLogo(const QString &path, const QColor &background)
{
    QImage image(path);
    if (!image.isNull() && image.colorCount() > 0) {
        int index = image.pixelIndex(0, 0);
        if (index >= 0 && index < image.colorCount())
            image.setColor(index, background.rgb());
    }
    return image;
}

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
    const int g = (466 - 3 * w) / 4;
    pbOk->move(g, 270);
    pbClear->move(w + 2 * g, 270);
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
    connect(pbClear, &QPushButton::clicked, leUser, qOverload<>(&QWidget::setFocus));
    leUser->setFocus();
}

void ZOpenScreen::setTexts(const char *version, const char *product)
{
    lblVersion->setText(zText(version));
    lblProduct->setText(zText(product));
    setWindowTitle(zText("Login Screen"));
}

void ZOpenScreen::runCheck()
{
    QByteArray user = leUser->text().toLocal8Bit();
    QByteArray password = lePassword->text().toLocal8Bit();
    int result = check ? check(user.constData(), password.constData()) : 1;
    /* The password's 8-bit copy does not outlive the check. */
    volatile char *p = password.data();
    for (qsizetype i = 0; i < password.size(); i++)
        p[i] = 0;
    if (result == 0) {
        accept();
        return;
    }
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
    pbOk->setFixedWidth(2 * pbOk->fontMetrics().horizontalAdvance(okText));
    row3->addWidget(pbOk, 0, Qt::AlignRight);
    connect(pbOk, &QPushButton::clicked, this, &ZAboutDialog::closeThis);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void ZAboutDialog::rewriteTitle()
{
    lblProductText->setText(zText("%1").arg(productName));
    setWindowTitle(zText("About %1's %2").arg(companyName, productName));
}

void ZAboutDialog::rewriteInfo()
{
    lblProductInfo->setText(zText("Version : %1\nSystem  : %2\nDate      : %3").arg(version, systemText, date));
}

void ZAboutDialog::setProductName(const char *t)
{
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
    done(0);
}

/* ---- ZSimpleDebugger ---- */

ZSimpleDebugger_Text::ZSimpleDebugger_Text(QWidget *parent) : QTextEdit(parent)
{
    setLineWrapMode(QTextEdit::NoWrap);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { emit contentsMoving(0, v); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &s) { emit contentsResized((int)s.width(), (int)s.height()); });
}

QSize ZSimpleDebugger_Text::minimumSizeHint() const
{
    return QSize(verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

void ZSimpleDebugger_Text::resizeEvent(QResizeEvent *e)
{
    QTextEdit::resizeEvent(e);
    QSizeF s = document()->size();
    emit contentsResized((int)s.width(), (int)s.height());
}

int ZSimpleDebugger_Text::lineAt(int y) const
{
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    int pos = layout->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (pos < 0)
        return -1;
    QTextBlock b = document()->findBlock(pos);
    return b.isValid() ? b.blockNumber() : -1;
}

int ZSimpleDebugger_Text::lineCenterY(int line) const
{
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
    for (int m : marks)
        if (m == y)
            return;
    marks.push_back(y);
    update();
}

void ZSimpleDebugger_Draw::removeMark(int y)
{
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
    offsetY = y;
    update();
}

void ZSimpleDebugger_Draw::paintEvent(QPaintEvent *)
{
    QPainter p(this);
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
    pressY = (int)e->position().y() + offsetY;
}

void ZSimpleDebugger_Draw::mouseReleaseEvent(QMouseEvent *e)
{
    const int x = (int)e->position().x(), y = (int)e->position().y() + offsetY;
    if (pressX >= 0 && std::abs(x - pressX) < 3 && std::abs(y - pressY) < 3)
        emit contentsClicked(x, y);
    pressX = pressY = -1;
}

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
    scroll->setArrow(text_edit->lineCenterY(line));
}

void ZSimpleDebugger::textContentsResized(int, int)
{
    scroll->update();
}

void ZSimpleDebugger::drawContentsClicked(int, int y)
{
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
        if (!ZTableJobMatrix::focusShownAt(index.row(), index.column()))
            o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, o, index);
    }
};
} // namespace

ZTJMCheckBox::ZTJMCheckBox(const QString &text, ZTableJobMatrix *t)
    : QCheckBox(text, t), savedPalette(palette()), table(t)
{
    setObjectName("check");
    connect(this, &QCheckBox::toggled, this, &ZTJMCheckBox::runCallback);
}

void ZTJMCheckBox::runCallback(bool) {}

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
    return qobject_cast<ZTJMCheckBox *>(cellWidget(row, column));
}

void ZTableJobMatrix::setColumnBoxes(const char *const *names, int n)
{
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
    if (rowCount() == 0 && columnCount() == 0)
        return;
    for (int r = 1; r < rowCount(); r++)
        if (QWidget *w = cellWidget(r, 0))
            w->setEnabled(on);
}

void ZTableJobMatrix::setRowBoxColor(int entry, const QColor &c)
{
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
    checkedRowList.clear();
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
    for (int r = 1; r < rowCount(); r++)
        if (ZTJMCheckBox *b = box(r, 0))
            b->setChecked(on);
}

void ZTableJobMatrix::setRowChecked(int entry, bool on)
{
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
    for (int r = 1; r < rowCount(); r++)
        removeCellWidget(r, 0);
    for (int c = 1; c < columnCount(); c++)
        removeCellWidget(0, c);
}

/* ---- ZCursorWatchWithTimer ---- */

ZCursorWatchWithTimer::ZCursorWatchWithTimer(QObject *parent, const char *name) : QObject(parent)
{
    setObjectName(name ? name : "");
}

void ZCursorWatchWithTimer::startWatch(int ms)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    timer = new QTimer(this);
    timer->setObjectName("RestoreStateTimer");
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &ZCursorWatchWithTimer::restoreAppCursor);
    timer->start(ms);
}

void ZCursorWatchWithTimer::restoreAppCursor()
{
    QApplication::restoreOverrideCursor();
}
