/* gui_qt_stddlg.cpp
 *     The standard dialogs for the procedural layers: login, option choice,
 *     the message box with callbacks, a "Don't display this message again"
 *     box and a self-destruct timer, colour settings and the colour chooser,
 *     the splash frame and the about dialog; the modal-or-modeless run of a
 *     dialog, and shortening a text to a widget's width. */
#include "gui_qt_p.h"

#include <QDir>
#include <QMessageBox>

namespace
{

ZSplash *splash = nullptr;

/* The common head of the message-dialog calls. */
struct MessageHead {
    void *parent;
    const char *text;
    int data;
    const char *texts[3];
    gui_qt_cb callbacks[3];
    char modal;
    void **dialog_p;
    int icon;
};

/* With no display: a null dialog and a result of 0. */
void noDisplayOuts(void **dialog_p, int *result_p)
{
    if (L_PTR(dialog_p))
        *dialog_p = nullptr;
    if (L_PTR(result_p))
        *result_p = 0;
}

int makeMessageDialog(const MessageHead &h, bool noButtons, ZMessageBoxDialog **out)
{
    static const char *const defaults[3] = {GEN_NLS_KEY("OK"), GEN_NLS_KEY("Cancel"), ""};
    QString texts[3];
    gui_qt_cb callbacks[3] = {nullptr, nullptr, nullptr};
    if (!noButtons)
        for (int i = 0; i < 3; i++) {
            texts[i] = gui__qt_display_text(STREMPTY(h.texts[i]) ? defaults[i] : h.texts[i]);
            callbacks[i] = h.callbacks[i];
        }
    QWidget *parent = h.modal ? zWidget(h.parent) : nullptr;
    const int icon = h.icon >= 1 && h.icon <= 3 ? h.icon - 1 : 3;
    ZMessageBoxDialog *d;
    try {
        d = new ZMessageBoxDialog(parent, gui__qt_display_text(h.text), h.data, h.modal != 0, icon, !noButtons,
                                  texts[0], callbacks[0], texts[1], callbacks[1], texts[2], callbacks[2]);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    d->setWindowTitle("Dialog Box");
    if (parent && !parent->window()->windowTitle().isEmpty())
        d->setWindowTitle(parent->window()->windowTitle());
    d->setMinimumSize(d->sizeHint() + QSize(10, 10));
    if (L_PTR(h.dialog_p))
        *h.dialog_p = static_cast<QWidget *>(d);
    *out = d;
    return E_OK;
}

/* The dialog of a message-dialog call; with no display *d is null and the
 * outs are neutral. */
int openMessageDialog(const MessageHead &h, bool noButtons, int *result_p, ZMessageBoxDialog **d)
{
    *d = nullptr;
    if (gui__x_no_display()) {
        noDisplayOuts(h.dialog_p, result_p);
        return E_OK;
    }
    return makeMessageDialog(h, noButtons, d);
}

} // namespace

/* gui__qt_login_dialog
 *     Runs the login dialog with the caller's check of user and password;
 *     *is_ok_p is 1 when it was accepted. The dialog goes to *dialog_p.
 * Returns 0, or 30501 for a bad flag pointer. */
int gui__qt_login_dialog(void **dialog_p, const char *product, const char *version, const char *dir,
                         gui_qt_login_rtn check, int *is_ok_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(is_ok_p), GUI_QT_STATUS_ARG);
    ZOpenScreen *d = new ZOpenScreen(dir, check, nullptr, "Login Screen", true);
    d->setTexts(version, product);
    *is_ok_p = zModalRun(d) == 1 ? 1 : 0;
    if (L_PTR(dialog_p))
        *dialog_p = static_cast<QWidget *>(d);
    return E_OK;
}

/* gui__qt_option_dialog
 *     Asks for one of the options (mode 0 a combo box, 2 radio buttons, else a
 *     list); *selected_p is 0 for a cancel, else the option's number from 1. */
void gui__qt_option_dialog(int unused, const char *caption, const char *message, const char *const *options,
                           int mode, int *selected_p)
{
    (void)unused;
    if (gui__x_no_display()) {
        if (L_PTR(selected_p))
            *selected_p = 0;
        return;
    }
    if (!GEN_CHECK(L_PTR(selected_p)))
        return;
    ZOptionDialog *d = new ZOptionDialog(caption, message, options, mode, nullptr, "Option Dialog", true, 0x602);
    *selected_p = d->exec();
}

/* gui__qt_message_dialog
 *     The toolkit's message box, run modally or shown. Returns 0, 30503 when
 *     it cannot be made. */
int gui__qt_message_dialog(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                           const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                           void **dialog_p, int icon, int *result_p)
{
    ZMessageBoxDialog *d;
    GEN_RAISE(openMessageDialog({parent, text, data, {text0, text1, text2}, {cb0, cb1, cb2}, modal, dialog_p, icon},
                                false, result_p, &d));
    if (d == nullptr)
        return E_OK;
    GEN_RAISE(gui__qt_run_dialog(static_cast<QWidget *>(d), modal, dialog_p, result_p));
    return E_OK;
}

/* gui__qt_message_dialog_check
 *     The message box with its "Don't display this message again" box; after
 *     a modal run *checked_p tells whether the box was checked. */
int gui__qt_message_dialog_check(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                                 const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                                 void **dialog_p, int icon, int check_shown, int checked, const char *check_text,
                                 int *result_p, int *checked_p)
{
    ZMessageBoxDialog *d;
    GEN_RAISE(openMessageDialog({parent, text, data, {text0, text1, text2}, {cb0, cb1, cb2}, modal, dialog_p, icon},
                                false, result_p, &d));
    if (d == nullptr)
        return E_OK;
    d->setCheckBox(check_shown != 0, checked != 0, STREMPTY(check_text) ? QString() : gui__qt_display_text(check_text));
    GEN_RAISE(gui__qt_run_dialog(static_cast<QWidget *>(d), modal, dialog_p, result_p));
    if (modal && L_PTR(checked_p))
        *checked_p = d->checkBoxChecked() ? 1 : 0;
    return E_OK;
}

/* gui__qt_message_dialog_timed
 *     The message box that presses its first button after the timeout and
 *     shows the time left in steps of the countdown step; no_buttons makes it
 *     without buttons. */
int gui__qt_message_dialog_timed(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                                 const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                                 void **dialog_p, int icon, int timeout, const char *countdown_text, int step,
                                 int *result_p, int no_buttons)
{
    ZMessageBoxDialog *d;
    GEN_RAISE(openMessageDialog({parent, text, data, {text0, text1, text2}, {cb0, cb1, cb2}, modal, dialog_p, icon},
                                no_buttons != 0, result_p, &d));
    if (d == nullptr)
        return E_OK;
    if (timeout > 0)
        d->setSelfDestruct(timeout);
    if (step > 0)
        d->showTimeLeft(gui__qt_display_text(countdown_text), step);
    QWidget *p = zWidget(parent);
    if (p && !modal) {
        p->activateWindow();
        p->showNormal();
        p->raise();
    }
    GEN_RAISE(gui__qt_run_dialog(static_cast<QWidget *>(d), modal, dialog_p, result_p));
    return E_OK;
}

int gui__qt_message_dialog_timed_buttons(void *parent, const char *text, int data, const char *text0,
                                         gui_qt_cb cb0, const char *text1, gui_qt_cb cb1, const char *text2,
                                         gui_qt_cb cb2, char modal, void **dialog_p, int icon, int timeout,
                                         const char *countdown_text, int step, int *result_p)
{
    return gui__qt_message_dialog_timed(parent, text, data, text0, cb0, text1, cb1, text2, cb2, modal, dialog_p,
                                        icon, timeout, countdown_text, step, result_p, 0);
}

/* gui__qt_run_dialog
 *     Runs a dialog modally (under the arrow cursor) with its exit code in
 *     *result_p, or shows it; the dialog goes to *dialog_p.
 * Returns 0, or 30501 for a handle that is not a dialog. */
int gui__qt_run_dialog(void *dialog, char modal, void **dialog_p, int *result_p)
{
    QObject *o = zObject(dialog);
    GEN_ASSERT(o && o->inherits("QDialog"), GUI_QT_STATUS_ARG);
    QDialog *d = static_cast<QDialog *>(o);
    if (L_PTR(dialog_p))
        *dialog_p = static_cast<QWidget *>(d);
    if (modal) {
        const int r = zModalRun(d);
        if (L_PTR(result_p))
            *result_p = r;
    } else {
        d->show();
    }
    return E_OK;
}

/* gui__qt_exec_dialog
 *     Runs a modal dialog (exit code in *result_p) or shows a modeless one.
 * Returns 0, or 30501 for an invalid handle or a widget that is no dialog. */
int gui__qt_exec_dialog(void *dialog, int *result_p)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *widget = zObject(dialog);
    GEN_ASSERT(L_PTR(widget), GUI_QT_STATUS_ARG);
    if (!widget->inherits("QDialog")) {
        gen__log_report("NONE", "%s", gen__nls_nlst(GEN_NLS_KEY("Widget does not inherits QDialog")));
        return GUI_QT_STATUS_ARG;
    }
    QDialog *d = static_cast<QDialog *>(widget);
    if (d->isModal()) {
        const int r = d->exec();
        if (L_PTR(result_p))
            *result_p = r;
    } else {
        d->show();
    }
    return E_OK;
}

/* gui__qt_color_settings
 *     Shows the colour settings dialog over the drawing layer's eight colours;
 *     the callbacks receive the values. Returns 0, the status of the colour
 *     names, or 30501 when the colours or callbacks cannot be set. */
int gui__qt_color_settings(void *parent, gui_qt_color_rtn const *callbacks, int *colors, void *data)
{
    if (gui__x_no_display())
        return E_OK;
    qdlgColorSetExt *d = new qdlgColorSetExt(zWidget(parent), "color_dialog", true, 0, data);
    d->setAttribute(Qt::WA_DeleteOnClose);
    char **names = nullptr;
    const int status = gui__x_plane_names(&names);
    if (status != E_OK || d->setEntries(names, 8) != 0) {
        delete d;
        GEN_TRACE();
        return status != E_OK ? status : GUI_QT_STATUS_ARG;
    }
    if (d->setColors(colors) != 0 || (callbacks != nullptr && d->setCallbacks(callbacks) != 0)) {
        delete d;
        return GUI_QT_STATUS_ARG;
    }
    d->show();
    return E_OK;
}

/* gui__qt_choose_color
 *     Lets the user choose a colour starting at an rrggbb code; *changed_p is
 *     1 and *rrggbb_p the choice when one was made. Returns 0, or the status
 *     of the colour conversion. */
int gui__qt_choose_color(int rrggbb, int *rrggbb_p, int *changed_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(rrggbb_p) && L_PTR(changed_p), GUI_QT_STATUS_ARG);
    *rrggbb_p = rrggbb;
    *changed_p = 0;
    const QColor c = qdlgColorSetExt::chooseColor(zRrggbbColor(rrggbb));
    if (!c.isValid())
        return E_OK;
    int code = 0;
    GEN_RAISE(gui__x_pixel_to_rrggbb((int)c.rgb(), &code));
    *rrggbb_p = code;
    *changed_p = 1;
    return E_OK;
}

/* gui__qt_splash_create
 *     Makes the splash frame from two pictures by name and three texts, once. */
int gui__qt_splash_create(const char *picture, const char *second, const char *title, const char *footnote,
                          const char *version)
{
    if (gui__x_no_display() || splash != nullptr)
        return E_OK;
    const QPixmap *a = static_cast<const QPixmap *>(gui__qt_read_pixmap(picture));
    const QPixmap *b = static_cast<const QPixmap *>(gui__qt_read_pixmap(second));
    splash = new ZSplash(a, b, title, footnote, version);
    return E_OK;
}

/* gui__qt_splash_show
 *     Shows the splash with a message, or hides it. */
int gui__qt_splash_show(int show, const char *message)
{
    if (gui__x_no_display() || splash == nullptr)
        return E_OK;
    if (show) {
        if (splash->isHidden())
            splash->show();
        if (message != nullptr)
            splash->setMessage(gui__qt_display_text(message));
        splash->raise();
        splash->repaint();
    } else {
        splash->hide();
    }
    return E_OK;
}

static QByteArray logoPath(const char *dir, const char *name)
{
    const QString path = QString("%1/%2").arg(QString::fromLocal8Bit(dir ? dir : ""), QString::fromLocal8Bit(name ? name : ""));
    return QDir::toNativeSeparators(QDir::cleanPath(path)).toLocal8Bit();
}

/* gui__qt_show_about
 *     The about dialog of the version module, run modally. Returns 0. */
int gui__qt_show_about(int major, const char *version, const char *os_name, const char *date, const char *title,
                       const char *maker, const char *notice1, const char *notice2, const char *splash_name,
                       const char *logo, const char *pixmaps_dir)
{
    if (gui__x_no_display())
        return E_OK;
    ZCursorWatchEnd watch(zStartCursorWatch());
    ZAboutDialog *d = new ZAboutDialog(nullptr, "aboutDialog");
    d->setCompanyLogo(logoPath(pixmaps_dir, logo).constData());
    d->setProductLogo(logoPath(pixmaps_dir, splash_name).constData());
    d->setProductName(title);
    d->setCompanyName(maker);
    d->setDate(date);
    d->setVersion(version, major);
    d->setSystemText(os_name);
    d->setAdditionalInfo(notice2);
    d->setCopyright(notice1);
    d->exec();
    delete d;
    return E_OK;
}

/* gui__qt_fit_text
 *     Shortens a text in place to what fits the widget's width, less two
 *     characters for the caller's marker; *adjusted_p tells whether it was
 *     cut. Returns 0, or 30501 for a bad flag pointer or widget. */
int gui__qt_fit_text(void *w, int *adjusted_p, char *text)
{
    GEN_ASSERT(L_PTR(adjusted_p), GUI_QT_STATUS_ARG);
    QWidget *widget = zWidget(w);
    GEN_ASSERT(widget != nullptr && L_PTR(text), GUI_QT_STATUS_ARG);
    int room = zIsA(widget, "ZTextEdit") ? 32743 : widget->width();
    if (room < 0)
        room = 0;
    const QFontMetrics fm(widget->font());
    const QString s = QString::fromLatin1(text);
    if (fm.horizontalAdvance(s) <= room) {
        *adjusted_p = 0;
        return E_OK;
    }
    const int x = fm.horizontalAdvance(QChar('X'));
    int n = x > 0 ? room / x : 0;
    while (n >= 0 && fm.horizontalAdvance(s.left(n)) > room)
        n--;
    if (n < s.length()) {
        if (n < 2)
            n = 2;
        text[n - 2] = '\0';
        *adjusted_p = n < s.length() ? 1 : 0;
    } else {
        *adjusted_p = 0;
    }
    return E_OK;
}
