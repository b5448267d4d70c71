/* gui_qt_p.h
 *     The toolkit's Qt classes: the application object, the widget classes with
 *     their callback mix-in, the drawing area, the screen grabber and the dialogs.
 *     Private to the gui module; other modules go through gui.h. */
#ifndef JOX_GUI_QT_P_H
#define JOX_GUI_QT_P_H

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QInputEvent>
#include <QBitmap>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <vector>

#include "gui.h"

/* ---- Custom event numbers ---- */

enum {
    ZEV_DELETE = 1001,     /* delete a top-level widget */
    ZEV_GRAB = 1002,       /* start a screen grab */
    ZEV_GUARD_TAKE = 1003, /* take the dispatch guard */
    ZEV_GUARD_FREE = 1004, /* release the dispatch guard */
    ZEV_GUARD_TAKE2 = 1005,
    ZEV_GUARD_FREE2 = 1006,
    ZEV_CELL_UPDATE = 1007,
    ZEV_SLIDER_VALUE = 1008
};

class ZCustomEvent : public QEvent
{
public:
    explicit ZCustomEvent(int type) : QEvent(QEvent::Type(type)) {}
};

/* ---- Last-event record ---- */

class ZEvent
{
public:
    int type() const { return evType; }
    QPoint pos() const { return evPos; }
    int state() const { return evState; }
    int button() const { return evButton; }
    int key() const { return evKey; }

    /* Records a mouse event: type, position, state, button. */
    void recordMouse(const QMouseEvent *e);
    /* Records a key event: type, state, key. */
    void recordKey(const QKeyEvent *e);

    int evType = 0;
    QPoint evPos;
    int evState = 0;
    int evButton = 0;
    int evKey = 0;
};

/* Button-and-modifier state of an input event: buttons | modifiers. */
int zStateOf(const QInputEvent *e);

/* ---- Application object ---- */

typedef void *(*ZFontRoutine)(const char *desc, void *old_font_p);

class ZApplication : public QApplication, public ZEvent
{
    Q_OBJECT
public:
    ZApplication(int &argc, char **argv);
    ~ZApplication() override;

    void setBeforeHook(gui_qt_before_hook h) { beforeHook = h; }
    void setAfterHook(gui_qt_after_hook h) { afterHook = h; }
    void setFontRoutine(ZFontRoutine r) { fontRoutine = r; }
    void startUpdateTimer(int seconds, gui_qt_timer_rtn routine, bool singleShot);
    void stopUpdateTimer();
    bool takeTimerFired();
    void processEventsGuarded();
    QObject *currentReceiver() const { return receiverNow; }
    bool isBusy() const { return busy; }
    /* True while a show, layout, move, resize or paint event is handled. */
    bool inGeometryEvent() const { return geometryDepth > 0; }
    /* The key of the last key press dropped while busy (0: none), cleared. */
    int takeDroppedKey()
    {
        int k = droppedKey;
        droppedKey = 0;
        return k;
    }
    QTimer *timer() const { return updateTimer; }
    bool isPendingDeletion(const QWidget *w) const;
    struct TopLevel {
        QWidget *widget;
        int depth;
    };
    void collectTopLevels(QObject *o, TopLevel *array, int *count, int depth);
    static bool dispatchGuardSet();

    bool notify(QObject *receiver, QEvent *event) override;

public slots:
    void timer_act();

private slots:
    void setCursorWatch();
    void appTimerDone();

private:
    gui_qt_before_hook beforeHook = nullptr;
    gui_qt_after_hook afterHook = nullptr;
    QObject *receiverNow = nullptr;
    bool timerFired = false;
    gui_qt_timer_rtn timerRoutine = nullptr;
    QTimer *updateTimer = nullptr;
    bool busy = false;
    int geometryDepth = 0; /* nesting of show, layout, move, resize and paint events */
    int droppedKey = 0;
    QList<QPointer<QWidget>> pendingDeletions;
    ZFontRoutine fontRoutine = nullptr;

    void clearPending();
};

ZApplication *zApp();

/* ---- Widget support mix-in ---- */

typedef int (*ZCallback)(void *widget, int a, int b);

enum { ZATT_TOP = 0, ZATT_BOTTOM = 1, ZATT_LEFT = 2, ZATT_RIGHT = 3 };

class ZXSupport : public ZEvent
{
public:
    ZXSupport(ZCallback cb, int data, const int *attach);

    void setCallback(ZCallback cb, int data)
    {
        callback = cb;
        clientData = data;
    }
    void setExpand(bool on) { expand = on; }
    void applyAttachmentPolicy(QWidget *w);
    int reason() const;

    ZCallback callback;
    int clientData;
    int attachments[4];
    bool expand = false;
};

/* The mix-in of a toolkit widget, found by the widget's exact class; null for
 * any other object. */
ZXSupport *zSupportOf(QObject *o);

/* Holds the widget children announced to a container until they are fully
 * built; Qt announces a child before its own class is constructed. */
class ZChildQueue
{
public:
    void add(QObject *container, QObject *child);
    void remove(QObject *child);
    QList<QPointer<QWidget>> take();
    bool empty() const { return pending.isEmpty(); }

private:
    QList<QPointer<QWidget>> pending;
};

/* ---- Containers ---- */

class ZForm : public QWidget, public ZXSupport
{
    Q_OBJECT
public:
    ZForm(QWidget *parent, const char *name, const int *attach, bool noMargins, bool withRows);

    int newRow();
    void setMarginSpacing(int margin, int spacing);
    void endRow();
    void endRows();
    void setRowStretch(int top, int bottom);
    void setChildStretch(QWidget *w, int left, int right);
    void moveToRow(QWidget *w, int index);
    void flushChildren();

    QSize sizeHint() const override;

    QVBoxLayout *rows = nullptr;
    QHBoxLayout *currentRow = nullptr;
    int prevTop = 0, prevBottom = 0, prevLeft = 0, prevRight = 0;
    int firstTop = 0, firstBottom = 0, firstLeft = 0, firstRight = 0;
    int rowCount = 0;
    bool rowStarted = false;
    int overlayCount = 0;
    int rowVerticalSizeType = 0;
    int spacing = 0, margin = 0;

protected:
    void childEvent(QChildEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    ZChildQueue queue;
    void placeChild(QWidget *child);
};

class ZSplitter : public QSplitter, public ZXSupport
{
    Q_OBJECT
public:
    ZSplitter(QWidget *parent, const char *name, const int *attach);

protected:
    bool event(QEvent *e) override;

private:
    /* The panes that keep their size (stretch 0) take their size hint again
     * when it changed; the last pane takes the rest. */
    void fitKeptPanes();
    QList<int> fittedHints;
};

typedef void (*ZWindowRoutine)(int datum);

class ZDialog : public QDialog, public ZXSupport
{
    Q_OBJECT
public:
    ZDialog(QWidget *parent, const char *name, int value, bool modal, Qt::WindowFlags f);
    void setGeometryRoutine(ZWindowRoutine r, int d)
    {
        geometryRoutine = r;
        geometryData = d;
    }
    void setActivationRoutine(ZWindowRoutine r, int d)
    {
        activationRoutine = r;
        activationData = d;
    }

    ZWindowRoutine geometryRoutine = nullptr;
    ZWindowRoutine activationRoutine = nullptr;
    int geometryData = -1;
    int activationData = -1;
    int value;
    bool inActivationRoutine = false;

protected:
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
};

class ZMainWindow : public QMainWindow, public ZXSupport
{
    Q_OBJECT
public:
    ZMainWindow(QWidget *parent, const char *name);
    void setGeometryRoutine(ZWindowRoutine r, int d)
    {
        geometryRoutine = r;
        geometryData = d;
    }
    void setActivationRoutine(ZWindowRoutine r, int d)
    {
        activationRoutine = r;
        activationData = d;
    }
    void setToolBar(QWidget *tb) { toolBar = tb; }
    void setVisible(bool visible) override;

    QWidget *toolBar = nullptr;
    ZWindowRoutine geometryRoutine = nullptr;
    ZWindowRoutine activationRoutine = nullptr;
    int geometryData = -1;
    int activationData = -1;

protected:
    bool event(QEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

class ZFrame : public QFrame, public ZXSupport
{
    Q_OBJECT
public:
    ZFrame(QWidget *parent, const char *name, const int *attach);
    void setLayoutMargin(int m);
    void flushChildren();

    QVBoxLayout *column;
    int margin = 0;

protected:
    void childEvent(QChildEvent *e) override;

private:
    ZChildQueue queue;
};

class ZScrollView : public QScrollArea, public ZXSupport
{
    Q_OBJECT
public:
    ZScrollView(QWidget *parent, const char *name, const int *attach);
    void setMinimumContentsWidth(int w) { minimumContentsWidth = w; }
    void setMinimumContentsHeight(int h) { minimumContentsHeight = h; }
    ZForm *setContentForm(ZForm *form);
    /* The content form takes its own size hint at the view's top left
     * corner; the view scrolls over it when it is larger. */
    void fitContents();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int minimumContentsWidth = 0;
    int minimumContentsHeight = 0;
    ZForm *contentForm = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

class ZLabel : public QLabel, public ZXSupport
{
    Q_OBJECT
public:
    ZLabel(const QString &text, QWidget *parent, const char *name, const int *attach);
    QSize sizeHint() const override;
};

/* ---- Input widgets ---- */

extern bool zAutoFocus;
extern bool zAutoAccept;

/* Whether a field with this accept-on-focus-loss value accepts its text when
 * it loses the focus. */
bool zAcceptsOnFocusLoss(int value);

class ZPushButton : public QPushButton, public ZXSupport
{
    Q_OBJECT
public:
    ZPushButton(const QString &text, QWidget *parent, const char *name, ZCallback cb, int data, const int *attach,
                int arrow);
    void setArrowIcon(int number);
    QSize sizeHint() const override;

public slots:
    void runXCallback();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

class ZLineEdit : public QLineEdit, public ZXSupport
{
    Q_OBJECT
public:
    ZLineEdit(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    void setColumns(int n)
    {
        if (n > 0)
            columns = n;
    }
    void setAcceptOnFocusLoss(int n) { acceptOnFocusLoss = n; }
    void setChangedRoutine(ZCallback r) { changedRoutine = r; }
    void setSelection(int start, int length);
    QSize sizeHint() const override;

    int acceptOnFocusLoss = 0;
    ZCallback changedRoutine = nullptr;
    int columns = 0;
    QString tipText;
    bool inCallback = false;
    bool listFilter = false;
    bool resetCursorOnFocusLoss = true;
    int selectionStart = 0;
    int selectionLength = 0;

public slots:
    void setText(const QString &text);

signals:
    void tipActivated(const QString &text);

private slots:
    void runXCallback();
    void runXCbChanged(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;

private:
    void callGuarded(ZCallback r);
};

class ZTextEdit : public QTextEdit, public ZXSupport
{
    Q_OBJECT
public:
    ZTextEdit(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    void setAcceptOnFocusLoss(int n) { acceptOnFocusLoss = n; }
    void setChangedRoutine(ZCallback r) { changedRoutine = r; }
    void setSelectionRoutine(ZCallback r) { selectionRoutine = r; }
    void setColumns(int n)
    {
        if (n > 0)
            columns = n;
    }
    void setRows(int n) { rows = n > 0 ? n : 1; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int acceptOnFocusLoss = 0;
    ZCallback changedRoutine = nullptr;
    ZCallback selectionRoutine = nullptr;
    int rows = 0;
    int columns = 0;
    int mode = 0;

signals:
    void scrolledVertical(int);
    void scrolledHorizontal(int);

private slots:
    void runXCallback();
    void runXCbChanged();
    void runXCbSelected(bool yes);

protected:
    void focusOutEvent(QFocusEvent *e) override;
};

class ZListBox : public QListWidget, public ZXSupport
{
    Q_OBJECT
public:
    ZListBox(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    void setVisibleRows(int n)
    {
        if (n > 0)
            visibleRows = n;
    }
    void setMode(int m);
    void setSelectedIndex(int index)
    {
        if (mode == 1 || mode == 2)
            selectedIndex = index;
    }
    QSize sizeHint() const override;

    int visibleRows = 0;
    bool inCallback = false;
    int selectedIndex = -1;
    int mode = 1;

private slots:
    void runXDoubleClickCallback(QListWidgetItem *item);
    void runClickCallback(QListWidgetItem *item);
    void runXIndexCallback(int row);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

class ZComboBox : public QComboBox, public ZXSupport
{
    Q_OBJECT
public:
    ZComboBox(bool readWrite, QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    void setCurrentItem(int index);
    QSize sizeHint() const override;

public slots:
    void runXCallback(int index);
};

class ZButtonGroup : public QGroupBox, public ZXSupport
{
    Q_OBJECT
    Q_PROPERTY(int columns READ stripCount WRITE setStripCount)
public:
    int stripCount() const { return strips; }
    /* Lays the buttons out again in n strips. */
    void setStripCount(int n);
    ZButtonGroup(int strips, Qt::Orientation o, QWidget *parent, const char *name, ZCallback cb, int data,
                 const int *attach);
    /* Adds a button with its id in the next cell of the strips. */
    void addButton(QAbstractButton *b, int id);
    QButtonGroup *group() const { return buttons; }
    QSize sizeHint() const override;

public slots:
    void runXCallback(int id);

private:
    QButtonGroup *buttons;
    QGridLayout *grid;
    int strips;
    Qt::Orientation orientation;
    int count = 0;
};

/* ---- Menus, mouse filter, socket notifier, splash ---- */

#define ZMENUBAR_POPUPS 1000

class ZMenuBar : public QMenuBar, public ZXSupport
{
    Q_OBJECT
public:
    ZMenuBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    QAction *insertItem(const QString &text, int id);
    QAction *findItem(int id) const { return ids.value(id, nullptr); }
    void registerPopup(QWidget *menu, int id);
    QWidget *findPopup(int id) const;
    /* An item of one of the bar's pull-down menus was chosen (mouse or
     * accelerator): reported through the bar's callback like its own items. */
    void pulldownItemChosen(int id) { runXCallback(id); }

    bool inCallback = false;
    struct Entry {
        QWidget *menu;
        int id;
    } popups[ZMENUBAR_POPUPS];
    int popupCount = 0;

private slots:
    void runXCallback(int id);
    void hlCallback(int id);
    void actionTriggered(QAction *a);
    void actionHovered(QAction *a);

private:
    QMap<int, QAction *> ids;
};

class ZPopupMenu : public QMenu, public ZXSupport
{
    Q_OBJECT
public:
    ZPopupMenu(QWidget *parent, const char *name, ZCallback cb, const int *attach);
    QAction *insertItem(const QString &text, int id);
    void insertAction(QAction *a, int id);
    QAction *findItem(int id) const { return ids.value(id, nullptr); }

public slots:
    void runXCallback(int id);

private slots:
    void actionTriggered(QAction *a);

private:
    QMap<int, QAction *> ids;
};

/* As gui_qt_mouse_rtn: the watched object and the QMouseEvent as handles. */
typedef void (*ZMouseRoutine)(void *watched, void *e, int datum);

class ZMouseFilter : public QObject
{
    Q_OBJECT
public:
    ZMouseFilter(int kind, ZMouseRoutine routine, int datum);
    bool eventFilter(QObject *watched, QEvent *e) override;

    int datum;
    ZMouseRoutine routine;
    Qt::MouseButton button;
};

typedef int (*ZSocketRoutine)(void *notifier, int *socket, int unused);

class ZSocketNotifier : public QSocketNotifier
{
    Q_OBJECT
public:
    ZSocketNotifier(int socket, QSocketNotifier::Type type, ZSocketRoutine routine, QObject *parent);

    ZSocketRoutine routine;
    bool inCallback = false;

private slots:
    void runXCallback(int socket);
};

class ZSplash : public QFrame
{
    Q_OBJECT
public:
    ZSplash(const QPixmap *picture, const QPixmap *second, const char *title, const char *footnote,
            const char *version);
    void setMessage(const QString &text)
    {
        message = text;
        update();
    }

    QString title, footnote, message, version;
    QWidget *canvas;
    const QPixmap *picture = nullptr;
    const QPixmap *secondPicture = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void paintCanvas();
};

/* ---- Tool buttons, list views, custom menu items ---- */

class ZToolButton : public QToolButton, public ZXSupport
{
    Q_OBJECT
public:
    ZToolButton(const QIcon &icon, const QString &label, QWidget *toolBar, const char *name, ZCallback cb, int data,
                int groupValue, QWidget *groupOwner);
    ZToolButton(QWidget *parent, const char *name, ZCallback cb, int data);

    int groupValue;
    QPointer<QWidget> groupOwner;

public slots:
    int runXCallback();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
};

class ZListView : public QTreeWidget, public ZXSupport
{
    Q_OBJECT
public:
    ZListView(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    bool inCallback = false;

private slots:
    void runXDoubleClickCallback(QTreeWidgetItem *item, int column);
    void runClickCallback(QTreeWidgetItem *item);
    void runReturnPressed(QTreeWidgetItem *item);
    void runSelectionChangedCallback();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void call(int reason);
};

class ZListViewItem : public QTreeWidgetItem
{
public:
    ZListViewItem(QTreeWidget *view, int v) : QTreeWidgetItem(view), value(v) {}
    ZListViewItem(QTreeWidgetItem *parent, int v) : QTreeWidgetItem(parent), value(v) {}
    int value;
};

/* A coloured text entry of a popup menu. */
class ZCustomMenuItem : public QWidgetAction
{
    Q_OBJECT
public:
    explicit ZCustomMenuItem(QWidget *w);
    bool fullSpan() const { return span; }
    bool isSeparator() const { return separatorItem; }
    void setFont(const QFont &f) { font = f; }
    QSize sizeHint() const;
    void paint(QPainter *p, int x, int y, int w, int h) const;

    bool span = false;
    bool separatorItem = false;
    QFont font;
    QColor background, foreground;
    QString text;

protected:
    QWidget *createWidget(QWidget *parent) override;
};

/* A picture entry of a popup menu. */
class ZMenuPixmapItem : public QWidget
{
public:
    ZMenuPixmapItem(QMenu *menu, const char *name, int id);
    QSize sizeHint() const override;

    QMenu *menu;
    bool hovered = false;
    int itemId;
    QColor backgroundColor = Qt::white;
    QPixmap backgroundPixmap;

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};

/* ---- Drawing ---- */

/* Raster operation numbers the callers pass. */
enum { ZROP_COPY = 0, ZROP_OR = 1, ZROP_XOR = 2, ZROP_AND = 7, ZROP_CLEAR = 9 };

class ZDraw
{
public:
    ZDraw();
    virtual ~ZDraw() = default;

    virtual bool save(const QString &file, const char *format);
    virtual QImage *device() = 0;
    virtual QSize drawingSize() = 0;
    virtual bool begin();
    virtual void end();
    /* True while drawing goes to a window's overlay of rubber bands */
    virtual bool drawsOverlay() const { return false; }
    /* While held (calls nest), the painter stays open between primitives on
     * the same image; the last release closes it. */
    void hold(bool on);

    void setPenAttributes(int width, int style, int cap, int join);
    void setRasterOp(int op) { rasterOp = op; }
    void setColor(const QColor &c);
    void setFillStyle(int style);
    void setFillPixmap(const QPixmap *pm, bool transparent);
    void setClipRect(int x, int y, int w, int h) { clipRect = QRect(x, y, w, h); }
    void startContour(bool additive);
    /* a mask over only a rectangle of the drawing (device pixels) */
    void startContourIn(bool additive, const QRect &r);
    void endContour();
    void drawPolygon(const QPolygon &pts, bool fill);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawLineSegments(const QPolygon &pts);
    void drawRect(int x, int y, int w, int h);
    /* The outline of a rectangle (size w x h pixels) on the open painter,
     * filled as bands where that gives the stroke's own pixels. */
    void strokeRect(int x, int y, int w, int h);
    void fillRect(int x, int y, int w, int h);
    void drawEllipse(int x, int y, int w, int h, bool fill);
    void drawArc(int x, int y, int w, int h, int a, int alen, bool fill);
    void drawText(const QFont &f, int x, int y, const QString &text, bool transparent, int len);
    void drawPixmap(int x, int y, const QPixmap &pm);
    bool drawImageFile(const QString &file, const char *format, double scale);

    QPainter painter;
    QBrush brush;
    QPen pen;
    int rasterOp = ZROP_COPY;
    QRect clipRect;
    QImage contour;
    QPoint contourOrigin; /* the mask's top-left corner in the drawing */
    bool contourAdditive = false;
    /* a mask of the overlay: every primitive toggles its pixels, so holes
     * drawn over an island open again; laid on in the pen's colour */
    bool contourParity = false;
    bool transparentFill = false;
    int holdDepth = 0;

protected:
    QImage *target();
    void applyFill();
    QPainter::CompositionMode compositionMode(const QImage *t) const;
};

/* Composition mode of a raster operation number. */
QPainter::CompositionMode zCompositionOf(int rop);
/* The pixel that XOR-ing with it turns colour a into colour b. */
QRgb zXorPixel(QRgb a, QRgb b);

class ZDrawPixmap : public QImage, public ZDraw
{
public:
    ZDrawPixmap(int w, int h);
    using ZDraw::setColor;
    QImage *device() override { return this; }
    QSize drawingSize() override { return size(); }
};

class ZBitmapPlane
{
public:
    QImage bits; /* set bits are non-black pixels */
    int width = 0, height = 0;
    bool dirty = false;
    QColor colour;
};

#define ZDRAW_PLANES 32
/* Planes 5 to 8 carry overlays (highlights, the selection, feedback): where
 * one is set the pixel shows the highest such plane's own colour. The other
 * planes carry pictures (layers) whose overlaps mix by XOR. */
#define ZDRAW_OVERLAY_PLANES 0x000001e0u
/* The selection of the rubber-band overlay (role 7): a transparent image
 * over the picture, drawn solid in the role's colour; shown by the paint
 * event and saved with the picture, never mixed into it. */
#define ZDRAW_RB_OVERLAY (-2)

class ZDrawArea : public QWidget, public ZDraw, public ZXSupport
{
    Q_OBJECT
public:
    ZDrawArea(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach, bool offscreen);

    bool save(const QString &file, const char *format) override;
    QImage *device() override;
    QSize drawingSize() override { return pixmap.size(); }
    void end() override;
    QSize sizeHint() const override;
    bool drawsOverlay() const override { return currentPlane == ZDRAW_RB_OVERLAY; }

    void setDrawingSize(int w, int h);
    int drawingWidth() const;
    int drawingHeight() const;
    void clear();
    void setBackground(const QColor &c);
    void selectPlane(int plane, const QColor &c, bool direct);
    void showPlane(int n);
    void clearPlane(int n);
    /* Planes first to last emptied, their pictures left in the pixmap: for
     * a caller that fills the pixmap next. */
    void dropPlanes(int first, int last);
    void setOpaquePlanes(bool on) { opaquePlanes = on; }
    void redrawPlanes();
    /* The overlay emptied; the picture under it shows as it is. */
    void clearOverlay();
    /* What the window shows: the picture with the overlay laid over it. */
    QImage picture() const;

    bool setupPrinter();
    void setPrintResolution(int dpi) { maxPrintResolution = dpi; }
    void setPortrait(int p) { portrait = p; }
    bool print(const QString &file, const char *format);

    QImage pixmap;
    QImage overlay; /* rubber bands over the picture; null while empty */
    ZBitmapPlane planes[ZDRAW_PLANES];
    QImage spareBits; /* the picture of the plane cleared last, kept for the next */
    /* per pixel of the pixmap, the planes composited there (bit n = plane n);
     * taken as empty while no plane has been composited since the pixmap was
     * filled */
    std::vector<uint32_t> planeMask;
    bool planeMaskEmpty = true; /* the mask holds no plane, whatever its words say */
    /* the pixmap's key and colour when it was last filled: while the key
     * stays, the pixmap holds that colour alone */
    qint64 plainKey = 0;
    QRgb plainRgb = 0;
    int currentPlane = -1;
    /* per plane, the pictures begun in it: the first drawing after each
     * clearing starts one */
    unsigned pictures[ZDRAW_PLANES] = {};
    int drawWidth = 0, drawHeight = 0;
    QColor background;
    bool sizeChanged = false;
    /* the widget keeps the drawing size given (an area in a scroll view) */
    bool keepSize = false;
    bool opaquePlanes = false;
    bool recomposePending = false;
    bool offscreen = false;
    int maxPrintResolution = 300;
    int portrait = 1;
    QPrinter printer;

public slots:
    void runXCallback();

signals:
    void anyEvent();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void composite(int n, bool opaque);
    void erase(int n);
    void keepSpare(int n);
    void fillPixmap(const QColor &c);
    void emptyPlanes(int w, int h);
    void repaintNow();
};

/* ---- Screen grabber and cursors ---- */

class ZGrabber : public QWidget
{
    Q_OBJECT
public:
    ZGrabber(const char *name, bool fixed);
    void setGrabSize(int w, int h);
    QPixmap grabbedPixmap() const { return pixmap; }
    int pointX() const { return point.x(); }
    int pointY() const { return point.y(); }

    /* The desktop rectangle a grab takes, kept on a desktop of that size. */
    static QRect grabRect(bool fixed, QSize size, QPoint anchor, QPoint point, QSize desktop);

    QPoint point{-1, -1};
    QPoint anchor{-1, -1};
    bool active = false;
    QPixmap pixmap;
    bool fixed;
    QSize size{200, 200};

public slots:
    void setFixed() { fixed = true; }
    void setFixed(bool on) { fixed = on; }
    void run();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void updateMask();

private:
    QEventLoop *loop = nullptr;
};

bool zHasStandardCursor(int glyph);
QCursor zStandardCursor(int glyph);
void zGlyphBitmaps(int glyph, QBitmap *bitmap, QBitmap *mask, int *hx, int *hy);
QCursor zBitmapCursor(const QBitmap &bitmap, const QBitmap &mask, int hx, int hy);

/* ---- Dialogs ---- */

/* Display text of a catalogue key or plain 8-bit text; null gives "". */
QString zText(const char *text);

class ZFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    ZFileDialog(QWidget *parent, ZCallback cb, int data, int word);
    void setDirChoiceVisible(bool on);
    void setSelectedFilter(const QString &f) { selectedFilterText = f; }
    QString selectedFilterString() const { return selectedFilterText; }
    bool dirChoiceVisible() const { return dirRowVisible; }

    ZCallback callback;
    int clientData;
    int word;
    QPushButton *dirButton;
    QToolButton *pbShowHiddenFiles;
    QString selectedFilterText;
    QLineEdit *leDirDesc;
    QLabel *lblDirDec;

private slots:
    void setDirString(const QString &);
    void toggleHiddenFiles(bool on);
    void ZDirAccepted();

private:
    bool dirRowVisible = false;
};

typedef int (*ZLoginCheck)(const char *user, const char *password);

class ZOpenScreen : public QDialog
{
    Q_OBJECT
public:
    ZOpenScreen(const char *pixmapDir, ZLoginCheck check, QWidget *parent, const char *name, bool modal);
    void setTexts(const char *version, const char *product);

    ZLoginCheck check;
    QPushButton *pbOk, *pbClear, *pbQuit;
    QLabel *lblVersion, *lblCopyRight, *pmKavro, *lblProduct, *lblUser, *lblPassword;
    QLineEdit *leUser, *lePassword;

    /* Shows the rejection; a test replaces it to stay non-modal. */
    static void (*warn)(QWidget *parent);

public slots:
    void runCheck();
    void quit();
    void clear();
};

class ZAboutDialog : public QDialog
{
    Q_OBJECT
public:
    ZAboutDialog(QWidget *parent, const char *name);
    void setProductName(const char *t);
    void setCompanyName(const char *t);
    void setVersion(const char *t, int number);
    void setSystemText(const char *t);
    void setDate(const char *t);
    void setAdditionalInfo(const char *t);
    void setCopyright(const char *t);
    void setCompanyLogo(const char *path);
    void setProductLogo(const char *path);

    QWidget *wCompanyLogo;
    QLabel *wProductLogo;
    QLabel *lblProductInfo, *lblProductText, *lblCopyRights, *lblAdditionInfo;
    int versionNumber = 0;
    QString version, productName, systemText, companyName, date;
    QPushButton *pbOk;

private slots:
    void closeThis();

private:
    void rewriteTitle();
    void rewriteInfo();
};

typedef void (*ZLineRoutine)(int line, int data);

class ZSimpleDebugger_Text : public QTextEdit
{
    Q_OBJECT
public:
    explicit ZSimpleDebugger_Text(QWidget *parent);
    QSize minimumSizeHint() const override;
    /* The line (from 0) at contents height y, -1 for none. */
    int lineAt(int y) const;
    /* The vertical centre of a line in contents coordinates, -1 for none. */
    int lineCenterY(int line) const;

signals:
    void contentsResized(int w, int h);
    void contentsMoving(int x, int y);

protected:
    void resizeEvent(QResizeEvent *e) override;
};

class ZSimpleDebugger_Draw : public QWidget
{
    Q_OBJECT
public:
    explicit ZSimpleDebugger_Draw(QWidget *parent);
    QSize minimumSizeHint() const override;
    void addMark(int y);
    void removeMark(int y);
    void clearMarks();
    void setArrow(int y);
    void setContentsPos(int x, int y);

    int pressX = -1, pressY = -1;
    std::vector<int> marks;
    int arrowY = -1;
    int offsetY = 0;

signals:
    void contentsClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class ZSimpleDebugger : public QWidget
{
    Q_OBJECT
public:
    ZSimpleDebugger(QWidget *parent, const char *name, int data, ZLineRoutine cb);
    void setMark(int line, bool on);
    void clearMarks();
    void setCurrentLine(int line);

    int clientData;
    ZSimpleDebugger_Text *text_edit;
    ZSimpleDebugger_Draw *scroll;
    ZLineRoutine lineCallback;

signals:
    void lineClicked(int);

private slots:
    void textContentsResized(int w, int h);
    void drawContentsClicked(int x, int y);
};

class ZDebug : public QObject
{
    Q_OBJECT
public:
    explicit ZDebug(void (*r)(void)) : routine(r) {}
    void (*routine)(void);
public slots:
    void DebugSlot()
    {
        if (routine)
            routine();
    }
};

class ZTableJobMatrix;

class ZTJMCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    ZTJMCheckBox(const QString &text, ZTableJobMatrix *table);
    int row = -1, column = -1;
    QPalette savedPalette;
    ZTableJobMatrix *table;

private slots:
    void runCallback(bool on);
};

class ZTableJobMatrix : public QTableWidget
{
    Q_OBJECT
public:
    ZTableJobMatrix(QWidget *parent, const char *name);
    void setColumnBoxes(const char *const *names, int n);
    void setRowBoxes(const char *const *names, int n);
    void setRowBoxesEnabled(bool on);
    void setRowBoxColor(int entry, const QColor &c);
    const int *checkedRows(int *count);
    const int *checkedColumns(int *count);
    void setAllRowsChecked(bool on);
    void setRowChecked(int entry, bool on);
    void setAllColumnsChecked(bool on);
    void clearBoxes();
    /* Whether the focus rectangle is drawn for a cell. */
    static bool focusShownAt(int row, int column) { return row != 0 && column != 0; }

public slots:
    void enableLayersSelection() { setRowBoxesEnabled(true); }
    void disableLayersSelection() { setRowBoxesEnabled(false); }

private:
    std::vector<int> checkedColumnList;
    std::vector<int> checkedRowList;
    ZTJMCheckBox *box(int row, int column) const;
};

class ZCursorWatchWithTimer : public QObject
{
    Q_OBJECT
public:
    ZCursorWatchWithTimer(QObject *parent, const char *name);
    /* A watch that goes before its time gives the cursor back then. */
    ~ZCursorWatchWithTimer() override;
    void startWatch(int ms);
    QTimer *timer = nullptr;

private slots:
    void restoreAppCursor();

private:
    bool watching = false;
};

/* Ends a watch, if it is still there, when the scope that started it ends:
 * the operation it covered is over (a dialog ended or was built). */
struct ZCursorWatchEnd {
    QPointer<ZCursorWatchWithTimer> watch;
    explicit ZCursorWatchEnd(ZCursorWatchWithTimer *w) : watch(w) {}
    ~ZCursorWatchEnd() { delete watch.data(); }
    ZCursorWatchEnd(const ZCursorWatchEnd &) = delete;
    ZCursorWatchEnd &operator=(const ZCursorWatchEnd &) = delete;
};

/* ---- Spreadsheet table, its cells, container and search bar ---- */

enum { ZCOL_TEXT = 0, ZCOL_COMBO = 1, ZCOL_LIST = 2, ZCOL_BUTTON = 3, ZCOL_CHECK = 4, ZCOL_FORM = 5, ZCOL_NONE = 6 };

#define ZTABLE_COLUMNS 30

typedef int (*ZTextStoreRoutine)(gen_str_strings_struc *state, const char *text, int *offset);
typedef int (*ZTextReleaseRoutine)(gen_str_strings_struc *state);

/* A column: its kind, title, hidden prototype widget, enabled flag, cell
 * routine and the separator of text-field cells. */
struct ZTableColumn {
    int type = ZCOL_TEXT;
    QString title;
    QWidget *prototype = nullptr;
    bool enabled = false;
    gui_qt_table_cell_rtn routine = nullptr;
    char separator = 0;
};

class ZTableExt;

/* The item of every cell of kinds text to check box. */
class ZTableExtItem : public QTableWidgetItem
{
public:
    explicit ZTableExtItem(bool editable);
    /* Takes over another item's content; from nothing, resets. */
    void copyFrom(const ZTableExtItem *from);
    void setAlignment(int a);
    void setEnabled(bool on);
    bool isEnabled() const { return flags() & Qt::ItemIsEnabled; }
    QTableWidgetItem *clone() const override;
    /* The editor Qt places over the cell, null for none. */
    QWidget *createEditor(ZTableExt *table, QWidget *parent) const;
    void setContentFromEditor(ZTableExt *table, QWidget *editor);

    QColor colour{Qt::white};
    bool highlighted = false;
    int alignment = 1;
    char separator = ';';
    bool checked = false;
    int type = ZCOL_NONE;
    bool readOnly = false;
    int cellRow = -1, cellColumn = -1;
};

class ZTableZSearch;

class ZTableExt : public QTableWidget
{
    Q_OBJECT
public:
    ZTableExt(QWidget *parent, const char *name, int rows = 0, int columns = 0);
    ~ZTableExt() override;

    bool setColumnDescription(int column, const ZTableColumn &d);
    bool updateColumnDescription(int column, const ZTableColumn &d);
    void makeCell(int row, int column, bool keep);
    bool cellEnabled(int row, int column) const;
    void setCellEnabled(int row, int column, bool on);
    void setCellColor(int row, int column, const QColor &c);
    char callCellRoutine(int row, int column);
    void runRowRoutines(int row);
    void setCell(int row, int column);
    void goToRow(int row);
    void appendRow();
    void insertRow(int row);
    void deleteRow(int row);
    int deleteSelectedRows();
    bool copyRow(int from, int to);
    bool copyRowChecked(int from, int to);
    void copyCell(int fromRow, int fromColumn, int toRow, int toColumn);
    void copyRows();
    void paste(int row, bool overwrite);
    void selectRow(int row, bool on);
    void selectAllRows(bool on);
    void refreshRowFromPrototypes(int row);
    void renumberCells();
    void showStatus(const QString &text);
    void setTextStoreRoutines(ZTextStoreRoutine store, ZTextReleaseRoutine release);
    /* Stores a text; *offset receives its place in the store (-1 when none). */
    char *storeText(const char *text, int *offset);
    char *storedText(int offset) const;
    void resetTextStore();
    void showSearch(QWidget *parent);
    void highlightCell(int row, int column);
    bool cellExists(int row, int column) const;
    ZTableExtItem *extItem(int row, int column) const;
    const ZTableColumn &column(int c) const { return columns[c]; }
    QAction *popupAction(int id) const { return popupIds.value(id, nullptr); }
    int bufferRows() const { return buffer->rowCount(); }

    QSize sizeHint() const override;

    int highlightedRow = -1, highlightedCol = -1;
    QMenu *m3popup;
    int popupRow = -1;
    bool inCallback = false;
    ZTableColumn columns[ZTABLE_COLUMNS];
    bool notificationsOn = true;
    bool modified = false;
    QTableWidget *buffer;
    bool bufferFilled = false;
    bool popupEnabled = true;
    ZTableZSearch *searchBar = nullptr;
    int userData = 0;
    gui_qt_table_current_rtn currentCellRoutine = nullptr;
    gui_qt_table_op_rtn operationRoutine = nullptr;
    gen_str_strings_struc textStoreState{-1, nullptr, 0, 0};
    ZTextStoreRoutine textStoreRoutine = nullptr;
    ZTextReleaseRoutine textStoreRelease = nullptr;

    /* Runs the row popup; tests replace it to stay non-modal. */
    static void (*runPopup)(QMenu *menu);
    /* Shows an information box; tests replace it. */
    static void (*inform)(QWidget *parent, const QString &caption, const QString &text);

protected:
    void customEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private slots:
    void m3PopupShowOnRow(int row);
    void m3PopupShow(int row, int column, int button, const QPoint &pos);
    void m3CallBack(int id);
    void selectionChangedCb();

private:
    QMap<int, QAction *> popupIds;
    QAction *addPopupItem(QMenu *menu, const QString &text, int id);
    void moveHighlightRecord(int row, int column);
    int copyToBuffer(bool selected);
    void copyRowToBuffer(int row, int bufferRow);
    QList<int> selectedRowList() const;
};

/* The deferred go-to-row event: a kind and a row. */
class ZTableCellEvent : public QEvent
{
public:
    ZTableCellEvent(int k, int r) : QEvent(QEvent::Type(ZEV_CELL_UPDATE)), kind(k), row(r) {}
    int kind, row;
};

/* The table that a cell widget made with this parent belongs to: the parent
 * itself when it is exactly a "ZTableExt", or the table whose viewport the
 * parent is; null otherwise. */
ZTableExt *zCellTableOf(QWidget *parent);

/* What every cell editor carries: its table (see zCellTableOf), its cell and
 * the palette saved at construction, whose base takes the cell's colour. */
class ZTableCell
{
public:
    ZTableCell(QWidget *self, QWidget *parent);
    void setCell(int r, int c)
    {
        row = r;
        column = c;
    }
    void setPaletteBackgroundColor(const QColor &c);
    /* On: yellow base, blue text; off: the saved palette. */
    void setEmphasis(bool on);
    /* The table's cell routine for the cell, when there is a table. */
    void runCellRoutine();

    QWidget *self;
    QPalette savedPalette;
    QColor colour;
    ZTableExt *table;
    int row = -1, column = -1;
};

class ZTableLineEdit : public QLineEdit, public ZTableCell
{
    Q_OBJECT
public:
    explicit ZTableLineEdit(QWidget *parent, const char *name = nullptr);
    void setTable(QWidget *w);
    void setSeparator(char c) { separator = c; }
    /* The tool tip the editor shows for its text. */
    QString tipText() const;

    char separator = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;

private slots:
    void runCallback() { runCellRoutine(); }
};

class ZTableComboBox : public QComboBox, public ZTableCell
{
    Q_OBJECT
public:
    explicit ZTableComboBox(QWidget *parent, const char *name = nullptr);

private slots:
    void runCallback(int index);
};

class ZTablePushButton : public QPushButton, public ZTableCell
{
    Q_OBJECT
public:
    explicit ZTablePushButton(QWidget *parent, const char *name = nullptr);

private slots:
    void runCallback() { runCellRoutine(); }
};

class ZTableCheckBox : public QCheckBox, public ZTableCell
{
    Q_OBJECT
public:
    explicit ZTableCheckBox(QWidget *parent, const char *name = nullptr);

private slots:
    void runCallback(bool) { runCellRoutine(); }
};

class ListBoxPopup : public QDialog
{
    Q_OBJECT
public:
    ListBoxPopup(QWidget *parent, const char *name, bool modal);
    void setIndexesShown(bool on);
    /* Selection modes: 0 single, 1 multi, 2 extended. */
    void setMode(int mode);
    QString selectionText(bool quoted);
    void selectFromText(const QString &text, QChar separator);
    void selectIndexes(const int *indexes, int count);
    QSize sizeHint() const override;

    bool readOnly = false;
    QListWidget *list;
    QPushButton *pbCloseText, *pbCloseIndexes, *pbCancel;
    bool indexesShown = true;

public slots:
    void closeAndUpdateIndexes();
    void closeAndCancel();
    void closeAndUpdateText();
};

class ListBoxCell : public QWidget
{
    Q_OBJECT
public:
    explicit ListBoxCell(QWidget *parent, const char *name = nullptr);
    void setPaletteBackgroundColor(const QColor &c) { lineEdit->setPaletteBackgroundColor(c); }
    void setCell(int r, int c)
    {
        row = r;
        column = c;
        lineEdit->setCell(r, c);
    }
    void setReadOnly(bool on) { lineEdit->setReadOnly(on); }
    QString text() const { return lineEdit->text(); }
    void setText(const QString &t) { lineEdit->setText(t); }

    QPushButton *pushButton;
    ZTableExt *table;
    ZTableLineEdit *lineEdit;
    int row = -1, column = -1;
    ListBoxPopup *lastPopup = nullptr;
    bool popupRunning = false;

public slots:
    void showListPopup();
};

class ZTableZForm : public ZForm
{
    Q_OBJECT
public:
    ZTableZForm(QWidget *parent, const char *name);
    void setCell(int r, int c)
    {
        row = r;
        column = c;
    }
    ZTableExt *table;
    int row = -1, column = -1;
};

class ZTableContainer : public QWidget
{
    Q_OBJECT
public:
    ZTableContainer(QWidget *parent, const char *name);
    ZTableExt *table;
    QLabel *lblMsg;
    QVBoxLayout *layout;
};

class ZTableZSearch : public QWidget
{
    Q_OBJECT
public:
    ZTableZSearch(ZTableExt *table, QWidget *parent, const char *name, Qt::WindowFlags f);
    /* Searches for the text from the table's highlighted cell; true on a hit. */
    bool search(const QString &needle);

    ZTableExt *table;
    QLabel *lblFined;
    QLineEdit *searcStr;
    QPushButton *pbFw, *pbBw, *pbSearchOptions;
    QMenu *searchOpetionsPp;
    bool caseSensitive = false, wholeWord = false, cyclic = false, forward = true;

public slots:
    void searchOptionsPopupSet(int id);
    void searchOptionsPopupShow();
    void serachFw();
    void serachBw();

private:
    QMap<int, QAction *> optionIds;
};

/* ---- Range widgets ---- */

#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

class ZScrollBar : public QScrollBar, public ZXSupport
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minimum WRITE setMinimum)
    Q_PROPERTY(int maxValue READ maximum WRITE setMaximum)
public:
    ZScrollBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    bool inCallback = false;
    int previousValue = 0;

public slots:
    void runXCallback(int v);
};

class ZSliderValueEvent : public QEvent
{
public:
    explicit ZSliderValueEvent(int v) : QEvent(QEvent::Type(ZEV_SLIDER_VALUE)), value(v) {}
    int value;
};

class ZSlider : public QSlider, public ZXSupport
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minimum WRITE setMinimum)
    Q_PROPERTY(int maxValue READ maximum WRITE setMaximum)
public:
    ZSlider(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach);
    bool inCallback = false;
    int previousValue = 0;

public slots:
    void runXCallback(int v);

protected:
    void customEvent(QEvent *e) override;
};

class ZScaleBar : public QWidget, public ZXSupport
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)
public:
    ZScaleBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach, bool vertical);
    void setDecimalPoints(int n);
    int minValue() const { return slider->minimum(); }
    int maxValue() const { return slider->maximum(); }
    int value() const { return slider->value(); }
    void setMinValue(int v) { slider->setMinimum(v); }
    void setMaxValue(int v) { slider->setMaximum(v); }
    void setValue(int v) { slider->setValue(v); }
    void setFont(const QFont &f);
    QSize sizeHint() const override;
    /* A vertical slider's value as shown (the scale runs the other way). */
    int mirror(int v) const;

    float scale = 1.0f;
    ZSlider *slider;
    ZLineEdit *indicator;

public slots:
    void updateIndicator(int v);
    void txtIndicatorAccepted();

protected:
    void resizeEvent(QResizeEvent *e) override;
};

class ZSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    ZSpinBox(QWidget *parent, const char *name);
    void setRealRange(float min, float max, float step);
    void getRealRange(float *min, float *max, float *step) const;
    void setIntRange(int min, int max, int step);
    void getIntRange(int *min, int *max, int *step) const;

    bool realMode = false;
    float minimumValue = 0.0f, maximumValue = 0.0f, stepValue = 1.0f;

protected:
    QString textFromValue(int v) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};

/* A check box whose background turns green while it is checked. */
class GreenOnCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    GreenOnCheckBox(const QString &text, QWidget *parent, const char *name);
    QColor normalColor;

protected:
    void paintEvent(QPaintEvent *e) override;
};

/* ---- Shared routines of the entry points ---- */

/* Display text of a catalogue key: null for a null text or for non-ASCII text
 * in a single-byte language, else the translation from local 8-bit. */
QString gui__qt_display_text(const char *text);
/* The catalogue translation read as local 8-bit text; null for null. */
QString gui__qt_catalogue_text(const char *text);
/* Local 8-bit form of a string in a module buffer, valid until the next call. */
const char *gui__qt_str_local(const QString &s);
void gui__qt_str_copy(const QString &s, char *buf);
void gui__qt_copy_path(const QString &s, char *buf, int size);
/* The QWidget of a handle, null for an invalid one. */
QWidget *zWidget(void *h);
QObject *zObject(void *h);
bool zIsA(const QObject *o, const char *className);
/* The RGB colour of an rrggbb code (taken modulo 1,000,000). */
QColor zRrggbbColor(int rrggbb);
/* The tool bar of a main window, made in the top dock when it has none. */
QToolBar *zMainToolBar(QMainWindow *mw);
/* The status bar of a main window, made with a fixed vertical size policy. */
QStatusBar *zMainStatusBar(QMainWindow *mw);
/* Whether the current language is single-byte. */
bool zSingleByteLanguage();
/* Qt 6 alignment flags of Qt 3 alignment flags (vertical Top 16, Bottom 32,
 * VCenter 64; horizontal values as Qt 6's). */
int zQt3Alignment(int qt3);
/* The entry of an id in a menu bar or menu and all its sub-menus. */
QAction *zFindMenuItem(QWidget *menu, int id);
/* Where gui__qt_list_scroll puts a row: sets *row to the row and *bottom to
 * whether it becomes the bottom row (else the top); false for no change. */
bool zListScrollTarget(int count, int row, int placement, int visible, int *target, bool *bottom);
/* Where a window goes to stay on a screen of that size, of which the top
 * usable_height pixels are free: fills *pos and *size; returns 1 when it
 * moves, 2 when it is resized, 3 for both. */
int zKeepOnScreen(QRect frame, QSize own, QSize screen, int usable_height, QPoint *pos, QSize *size);
/* Class tests written as the reports quote them: o->isA("ZTextEdit"). */
struct ZClassOf {
    QObject *obj;
    bool isA(const char *c) const { return zIsA(obj, c); }
    bool inherits(const char *c) const { return obj && obj->inherits(c); }
};
/* Runs a dialog modally, under the arrow while an override cursor is active. */
int zModalRun(QDialog *d);

/* ---- Option, message-box, colour-settings and print-preview dialogs ---- */

#include <QColor>
#include <QPageSize>
#include <QRadioButton>

/* Qt 6 window flags of a dialog from Qt 3's style bits (dialog 0x2, customise
 * 0x10, dialog border 0x40, title 0x80, system menu 0x100, minimise 0x200,
 * maximise 0x400, stays on top 0x1000). */
Qt::WindowFlags zDialogFlags(int qt3);

class ZOptionDialog : public QDialog
{
    Q_OBJECT
public:
    ZOptionDialog(const char *caption, const char *message, const char *const *options, int kind, QWidget *parent,
                  const char *name, bool modal, int flags);

    QButtonGroup *radioGroup = nullptr;
    QListWidget *listBox = nullptr;
    QComboBox *comboBox = nullptr;
    int kind;
    QString prompt;
    QLabel *lblMessage;
    QPushButton *pbOk, *pbCancel;

private slots:
    void runCallback(QListWidgetItem *item);
    void runOkCallback();

private:
    void doneWithChoice();
};

class ZMessageBoxDialog : public QDialog
{
    Q_OBJECT
public:
    ZMessageBoxDialog(QWidget *parent, const QString &message, int data, bool modal, int icon, bool buttons,
                      const QString &text0, gui_qt_cb cb0, const QString &text1, gui_qt_cb cb1, const QString &text2,
                      gui_qt_cb cb2);
    void setCloseCallback(gui_qt_cb cb, int data);
    void setCheckBox(bool visible, bool checked, const QString &text);
    bool checkBoxChecked() const;
    void setSelfDestruct(int seconds);
    void showTimeLeft(const QString &message, int interval);
    int secondsLeft() const { return timeLeft; }
    int interval() const { return displayInterval; }

    QLabel *lblMessage;
    QLabel *lblPixmap = nullptr;
    QVBoxLayout *topLayout;
    QHBoxLayout *rowLayout;
    gui_qt_cb callbacks[3] = {nullptr, nullptr, nullptr};
    gui_qt_cb closeCallback = nullptr;
    QString texts[3];
    QPushButton *pb0 = nullptr, *pb1 = nullptr, *pb2 = nullptr;
    QCheckBox *chkBox = nullptr;
    QWidget *timeWidget = nullptr;
    QLabel *lblTimeoutMessage = nullptr, *lblTimeLeft = nullptr;
    int clientData;
    int timeLeft = 0;
    int displayInterval = 0;

    /* The icon of a kind, 32 x 32; null for a kind without one. */
    static QPixmap icon(int kind);
    /* The delay before the next display of the time left, 0 for none. */
    static int nextDisplayDelay(int secondsLeft, int interval);
    /* The time-left text for that many seconds; empty at 0. */
    static QString timeLeftText(int secondsLeft);

public slots:
    void run_cb_0();
    void run_cb_1();
    void run_cb_2();
    void displayTimeout();
    void updateTimeout();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void runButton(int n);
};

/* An entry of the colour settings list: the name on its colour. */
class ZColorListItem : public QListWidgetItem
{
public:
    ZColorListItem(QListWidget *list, const QString &text);
    /* The text colour it is painted with: white on a black cell in black. */
    QColor paintedTextColor() const;

    QColor textColor;
    QColor cellColor;
    QFont font;
    QBrush brush;
};

class qdlgColorSetExt : public QDialog
{
    Q_OBJECT
public:
    qdlgColorSetExt(QWidget *parent, const char *name, bool modal, int flags, void *data);
    int setEntries(char **names, int n);
    int setColors(const int *values);
    int setCallbacks(gui_qt_color_rtn const *callbacks);
    int setTypedCallback(gui_qt_color_rtn cb, int type);
    int setEntryColor(int entry, const QColor &c);
    int entryPixel(int entry) const;
    static int pixelToRrggbb(int pixel);

    /* Qt's colour dialog; a test replaces it. An invalid colour is a cancel. */
    static QColor (*chooseColor)(const QColor &initial);

    void *clientData;
    int entryCount = 0;
    int currentEntry = 0;
    QListWidget *ListBox_Layers;
    QPushButton *PushButtonOk, *PushButton_Apply, *PushButton_Recall, *PushButton_System, *PushButtonCancel,
        *PushButton_Save, *PushButton_setColor;
    QFrame *FrameSample;
    QGroupBox *GroupBoxLines;
    std::vector<QFrame *> sampleLines;
    std::vector<QColor> colors;
    std::vector<int> values;
    gui_qt_color_rtn callbacks[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

public slots:
    void ChangedListSelection(int row);
    void ChangedListSelection(QListWidgetItem *item);
    void SetColorPressed();
    void CancelPressed();
    void OkPressed();
    void SavePressed();
    void ApplyPressed();
    void RecallPressed();
    void SystemPressed();

private:
    void createSampleLines();
    void showEntryColor(int entry);
    void reloadFromValues();
};

/* Starts a wait cursor "vt" that restores itself after half a second (or
 * when the watch given is deleted before). */
ZCursorWatchWithTimer *zStartCursorWatch();

/* Sets up a printer for one print; false when the user cancels. A test
 * replaces it to choose a file or cancel without a dialog. */
extern bool (*zPrinterSetup)(QPrinter *printer, QWidget *parent);

/* Where the captured image goes on a page, all in page pixels. */
struct ZPagePlacement {
    bool drawn = false; /* false for an empty image */
    double scaleX = 1.0, scaleY = 1.0;
    int x = 0, y = 0;           /* top-left corner on the page */
    int dw = 0, dh = 0;         /* drawn size */
    int drawX = 0, drawY = 0;   /* corner in the painter's scaled coordinates */
    int sourceW = 0, sourceH = 0; /* part of the image drawn (unscaled placing cuts it) */
};

ZPagePlacement zPlaceImage(double W, double H, double left, double right, double top, double bottom, int pw, int ph,
                           bool fit, bool keepAspect, int position);
/* The preview's page size from printer metrics: landscape puts the larger
 * value first, portrait the smaller. */
void zPreviewPageSize(bool landscape, int width, int height, int *W, int *H);

class ZPrintPreview : public QDialog
{
    Q_OBJECT
public:
    ZPrintPreview(QWidget *parent, const char *name, bool modal, int flags);
    ~ZPrintPreview() override;

    void resetPrinter();
    void setPageBackground(const QColor &c) { pageBackground = c; }
    void setDrawAreaEnabled(bool on);
    void setSources(QWidget *drawArea, QWidget *whole);
    void setDateTime(const char *date, const char *time);
    void setInfoTexts(const char *product, const char *version, const char *extra);
    QPrinter *printer() { return prn; }
    /* Draws the page on the printer; false when nothing could be printed. */
    bool printPage(bool decorations);
    void drawPreview();
    void grabSource();
    void orderPair(int &a, int &b, bool smallerFirst) const;
    /* Composes the page of W x H page pixels with these margins (page
     * pixels): the captured image and, with texts, titles and blocks. */
    void drawPage(QPainter &p, double W, double H, double left, double right, double top, double bottom, bool texts);

    QGroupBox *grpAddParam;
    QCheckBox *chkKavroLogo, *chkTimeDate;
    QPushButton *pbCancel, *pbOk, *pbReset, *pbDummy;
    QGroupBox *grpDrawOrWidget;
    QRadioButton *optWhole, *optDrawArea;
    QGroupBox *grpPageOrientation;
    QRadioButton *optPortrait, *optLandScape;
    QLineEdit *leTitleTop, *leTitleBottom;
    QLabel *lblTitleTop, *lblTitleBottom;
    QGroupBox *grpMargin;
    ZSpinBox *leTop, *leBottom, *leLeft, *leRight;
    QGroupBox *grpUnits;
    QRadioButton *optInch, *optMM;
    QLabel *lblPreview;
    QFrame *frmPagePreview;
    QGroupBox *grpPageSize;
    QComboBox *cbPageSize;
    QCheckBox *chkTransparentBg;
    QGroupBox *grpInPageAlignment;
    QButtonGroup *alignmentButtons, *unitsButtons, *sourceButtons, *orientationButtons, *addParamButtons,
        *aspectButtons;
    QGroupBox *grpAspectRatio;
    QCheckBox *optKeepAspectRatio, *optFitToPage;
    QFrame *paramWindow;
    QWidget *previewWindow;
    QPointer<QWidget> wholeSource, drawAreaSource;
    QImage previewImage;
    QImage capturedImage;
    QPrinter *prn = nullptr;
    QString dateLine, timeLine, extraLine, productInfo;
    bool unitsInches = false;
    bool portrait = true;
    bool redrawEnabled = true;
    bool printing = false;
    float cmPerInch = 2.54f;
    float maxMargin = 5.1f;
    float marginStep = 0.1f;
    float minSideMargin = 2.0f;
    int imagePosition = 0;
    QColor pageBackground = Qt::white;

    /* The page size id of a paper entry of the combo box. */
    static QPageSize::PageSizeId pageSizeOf(int entry);

public slots:
    void makeTransparentPage();
    void getCmMargins(float *top, float *bottom, float *left, float *right);

private slots:
    void setCancel();
    void setReset();
    void setOk();
    void setTopMargin(const QString &);
    void setBottomMargin(const QString &);
    void setLeftMargin(const QString &);
    void setRightMargin(const QString &);
    void setUnits(int);
    void setDrawWhole(int);
    void setPageOrientation(int);
    void setTopTitle();
    void setBottomTitle();
    void setAddParam(int);
    void setPageSize(const QString &text);
    void setAspectRatio(int);
    void setContentAlignment(int id);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void newPrinter();
    void marginsToInches();
    void marginsToCm();
    void setMarginRanges(bool inches);
    void setMarginValue(ZSpinBox *box, float value);
};

#endif
