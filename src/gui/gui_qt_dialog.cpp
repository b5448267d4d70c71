/* gui_qt_dialog.cpp
 *     The file dialog call, which runs the toolkit's file dialog and hands the
 *     chosen path back in the caller's buffers, the modal message boxes, and
 *     the conversions of toolkit strings back to local 8-bit text. */
#include "gui_qt_p.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstring>

/* ---- Back-conversion ---- */

static QByteArray local_buffer;

// Returns a pointer into one static buffer, so each call overwrites the text of the previous one;
// copy the result before calling this again.
const char *gui__qt_str_local(const QString &s)
{
    local_buffer = s.toLocal8Bit();
    return local_buffer.constData();
}

// Copies the local 8-bit form of s into buf, or does nothing when buf is null.
void gui__qt_str_copy(const QString &s, char *buf)
{
    if (buf != nullptr)
        std::strcpy(buf, gui__qt_str_local(s));
}

/* At most size - 1 bytes of text and the terminator. */
static void copyBounded(char *buf, const char *text, int size)
{
    // A size of zero or less writes nothing, not even a terminator.
    if (size <= 0)
        return;
    // Example: text "abcdef" with size 4 gives n = 3, so "abc" is copied and buf[3] gets the
    // terminator.
    std::size_t n = std::strlen(text);
    if (n > (std::size_t)(size - 1))
        n = (std::size_t)(size - 1);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
}

void gui__qt_copy_path(const QString &s, char *buf, int size)
{
    const char *text = gui__qt_str_local(s);
    // An empty string leaves buf exactly as it was, so whatever the caller had there survives.
    if (buf == nullptr || text[0] == '\0')
        return;
    copyBounded(buf, text, size);
    // Backslashes become forward slashes after the bounded copy, so "C:\jobs\a.hxt" comes back as
    // "C:/jobs/a.hxt".
    for (char *p = buf; *p; p++)
        if (*p == '\\')
            *p = '/';
}

/* ---- File dialog ---- */

static const char *const default_filters[] = {"All Files (*)",
                                              "*",
                                              "HXT++ Job File (*.hxt)",
                                              "*.hxt",
                                              "Cadence Brd File (*.brd)",
                                              "*.brd",
                                              "Zuken Cadif File(*.file)",
                                              "*.file",
                                              "Zuken Paf File (*.paf)",
                                              "*.paf",
                                              "PowerPcb File (*.asc)",
                                              "*.asc",
                                              nullptr};

/* gui__qt_file_dialog
 *     Runs a file dialog (0 open, 1 save, 2 folder; 3 and 4 open or save with
 *     "Accept Dir") and fills the caller's buffers when it is accepted; the
 *     result code is 0 cancelled, 1 accepted, 2 a directory accepted.
 * Returns 0. */
int gui__qt_file_dialog(void *dialog, int mode, char *path, int path_len, const char *const *filters, char *file_out,
                        char *dir_out, char *filter_out, int *result_p, char remembered, char *remembered_dir)
{
    QObject *o = zObject(dialog);
    if (!zIsA(o, "ZFileDialog"))
        return GUI_QT_STATUS_ARG;
    ZFileDialog *d = static_cast<ZFileDialog *>(o);
    // The list holds pairs of display text and pattern, and a nullptr ends it; the defaults are
    // used when the caller gives no list.
    const char *const *list = L_PTR(filters) ? filters : default_filters;

    QString joined;
    // Only the display texts are joined, with ";;" between them, for example "All Files (*);;HXT++
    // Job File (*.hxt)". An unpaired last display text is still added, and the loop then stops
    // instead of stepping past the terminator.
    for (int i = 0; list[i] != nullptr; i += 2) {
        if (!joined.isEmpty())
            joined += ";;";
        joined += gui__qt_display_text(list[i]);
        if (list[i + 1] == nullptr)
            break;
    }
    // An empty list keeps whatever filter the dialog already had.
    if (!joined.isEmpty())
        d->setNameFilter(joined);

    QString initial;
    if (L_PTR(path)) {
        initial = QDir::cleanPath(gui__qt_display_text(path).trimmed());
        // A bare drive such as "C:" becomes "C:/", so it names the root of the drive.
        if (initial.length() == 2 && initial[1] == QChar(':'))
            initial = QDir::cleanPath(initial + "/");
    }
    // The starting place is chosen in this order: the given path, then the remembered folder when
    // remembered is set and that folder is not empty, then the process's current directory.
    if (initial.isEmpty()) {
        if (remembered && L_PTR(remembered_dir) && remembered_dir[0] != '\0')
            initial = QString::fromLocal8Bit(remembered_dir);
        else
            initial = QDir::currentPath();
    }
    initial = QDir::toNativeSeparators(initial);
    // For an existing file, the dialog opens in its folder with that file selected. For an
    // existing folder, it opens there. For anything else, it falls back to the parent path that
    // absolutePath yields.
    const QFileInfo info(initial);
    if (info.isFile()) {
        d->setDirectory(info.absolutePath());
        d->selectFile(info.fileName());
    } else {
        d->setDirectory(info.isDir() ? initial : info.absolutePath());
    }
    /* the directory row names the folder "Accept Dir" takes from the start */
    QMetaObject::invokeMethod(d, "setDirString", Qt::DirectConnection, Q_ARG(QString, d->directory().absolutePath()));

    // The directory choice stays hidden for modes 0 to 2; the default branch shows it again.
    d->setDirChoiceVisible(false);
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    int result;
    switch (mode) {
    case 0:
    case 1:
    case 2:
        /* The system's own dialogs are replaced by the toolkit's. */
        d->setAcceptMode(mode == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d->setFileMode(mode == 0   ? QFileDialog::ExistingFile
                       : mode == 1 ? QFileDialog::AnyFile
                                   : QFileDialog::Directory);
        // The modal result is reduced to 0 or 1 here. The default branch keeps the raw value, so 2
        // (a directory accepted) can reach the caller.
        result = zModalRun(d) ? 1 : 0;
        break;
    default:
        d->setWindowTitle(mode == 3 ? "Open File or Select Directory with \"Accept Dir\""
                                    : "Save File or Select Directory with \"Accept Dir\"");
        d->setDirChoiceVisible(true);
        d->setAcceptMode(mode == 4 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::AnyFile);
        d->setLabelText(QFileDialog::Accept, mode == 3 ? "Open" : "Save");
        result = zModalRun(d);
        break;
    }
    // This runs even on cancel. It finds the pattern paired with the chosen display text and hands
    // it to the dialog; when no display text matches, nothing is set.
    const QString chosenFilter = d->selectedNameFilter();
    for (int i = 0; list[i] != nullptr && list[i + 1] != nullptr; i += 2)
        if (gui__qt_display_text(list[i]) == chosenFilter) {
            d->setSelectedFilter(gui__qt_display_text(list[i + 1]));
            break;
        }

    if (result != 0) {
        const QString file = d->selectedFiles().value(0);
        const QString dir = d->directory().absolutePath();
        QString main;
        // The folder is the main result in folder mode, or when modes 3 and above accept a
        // directory. Otherwise it is the first selected file, which is an empty string when
        // nothing was selected.
        if (mode == 2 || (mode >= 3 && result == 2))
            main = dir;
        else
            main = file;
        // When remembered is set, the main path goes to remembered_dir and path is left untouched.
        // path_len bounds whichever buffer is written.
        char *target = remembered ? remembered_dir : path;
        if (L_PTR(target))
            gui__qt_copy_path(main, target, path_len);
        // file_out, filter_out and dir_out are each bounded at LEN_PATH + 1 bytes, so the caller's
        // buffers must have at least that size.
        if (L_PTR(file_out))
            copyBounded(file_out, gui__qt_str_local(file), LEN_PATH + 1);
        if (L_PTR(filter_out))
            copyBounded(filter_out, gui__qt_str_local(d->selectedFilterString()), LEN_PATH + 1);
        if (L_PTR(dir_out))
            copyBounded(dir_out, gui__qt_str_local(dir), LEN_PATH + 1);
    }
    // The result code is stored even on cancel, as 0, and the function returns E_OK either way.
    if (L_PTR(result_p))
        *result_p = result;
    return E_OK;
}

/* ---- Message boxes ---- */

enum { BOX_OK = 1, BOX_CANCEL = 2, BOX_YES = 3 };

// The reported index is code - 1, so Ok gives 0, Cancel gives 1 and Yes gives 2, whatever position
// the button has in the box.
struct BoxButton {
    int code;
    const char *text; /* replaces the standard text when not empty */
    bool isDefault;
    bool isEscape;
};

// Builds a modal box, runs it, reads the clicked button and then destroys the box. The click must
// be read before the destroy.
static int runBox(void *parent, const char *text, const char *caption, int icon, const BoxButton *buttons, int n,
                  int *index_p)
{
    QWidget *p = zWidget(parent);
    QMessageBox *box = new QMessageBox(QMessageBox::Icon(icon), "Dialog Box", gui__qt_display_text(text),
                                       QMessageBox::NoButton, p, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setModal(true);
    // The title starts as "Dialog Box". A caption replaces it, read as Latin-1; without a caption,
    // a non-empty title on the parent's window is used instead.
    if (caption != nullptr)
        box->setWindowTitle(QString::fromLatin1(caption));
    else if (p && !p->window()->windowTitle().isEmpty())
        box->setWindowTitle(p->window()->windowTitle());
    QList<QAbstractButton *> made;
    for (int i = 0; i < n; i++) {
        // Any code other than BOX_OK or BOX_CANCEL becomes a Yes button.
        const QMessageBox::StandardButton sb = buttons[i].code == BOX_OK       ? QMessageBox::Ok
                                               : buttons[i].code == BOX_CANCEL ? QMessageBox::Cancel
                                                                               : QMessageBox::Yes;
        QPushButton *b = box->addButton(sb);
        if (!STREMPTY(buttons[i].text))
            b->setText(gui__qt_display_text(buttons[i].text));
        if (buttons[i].isDefault)
            box->setDefaultButton(b);
        if (buttons[i].isEscape)
            box->setEscapeButton(b);
        made.append(b);
    }
    zModalRun(box);
    int code = 0;
    // If the clicked button is not one of those made here, the escape button's code is used, and
    // the last escape button in the list wins. With no escape button the code stays 0, so *index_p
    // becomes -1.
    const int i = made.indexOf(box->clickedButton());
    if (i >= 0)
        code = buttons[i].code;
    else
        for (int k = 0; k < n; k++)
            if (buttons[k].isEscape)
                code = buttons[k].code;
    if (index_p)
        *index_p = code - 1;
    gui__qt_destroy(static_cast<QObject *>(box));
    return E_OK;
}

/* gui__qt_choice_box
 *     A box of Ok, Cancel (second text given) and Yes (third text given);
 *     *index_p is 0, 1 or 2 for the button chosen. Returns 0. */
int gui__qt_choice_box(void *parent, const char *text, int ignored, int icon, const char *b1, const char *b2,
                       const char *b3, int *index_p)
{
    (void)ignored;
    // Without a display, the function returns at once and *index_p is not written.
    if (gui__x_no_display())
        return E_OK;
    BoxButton buttons[3];
    int n = 0;
    // Ok always comes first. Cancel is added only for a non-empty b2 and Yes only for a non-empty
    // b3. Yes still reports 2 when Cancel is absent.
    buttons[n++] = {BOX_OK, b1, false, false};
    if (!STREMPTY(b2))
        buttons[n++] = {BOX_CANCEL, b2, false, false};
    if (!STREMPTY(b3))
        buttons[n++] = {BOX_YES, b3, false, false};
    return runBox(parent, text, nullptr, icon, buttons, n, index_p);
}

int gui__qt_ok_cancel_box_ex(void *parent, const char *text, const char *caption, int ignored, int icon,
                             const char *ok_text, char cancel, const char *cancel_text, int *index_p)
{
    (void)ignored;
    if (gui__x_no_display())
        return E_OK;
    BoxButton buttons[2];
    int n = 0;
    // Ok is the default button. When cancel is set, the Cancel button becomes the escape button,
    // so closing the box counts as Cancel.
    buttons[n++] = {BOX_OK, ok_text, true, false};
    if (cancel)
        buttons[n++] = {BOX_CANCEL, cancel_text, false, true};
    return runBox(parent, text, caption, icon, buttons, n, index_p);
}

// Same as gui__qt_ok_cancel_box_ex; the caption is passed through.
int gui__qt_ok_cancel_box_titled(void *parent, const char *text, const char *caption, int ignored, int icon,
                                 const char *ok_text, char cancel, const char *cancel_text, int *index_p)
{
    return gui__qt_ok_cancel_box_ex(parent, text, caption, ignored, icon, ok_text, cancel, cancel_text, index_p);
}

// Passes no caption, so the box takes the parent window's title or "Dialog Box".
int gui__qt_ok_cancel_box(void *parent, const char *text, int ignored, int icon, const char *ok_text, char cancel,
                          const char *cancel_text, int *index_p)
{
    return gui__qt_ok_cancel_box_ex(parent, text, nullptr, ignored, icon, ok_text, cancel, cancel_text, index_p);
}

int gui__qt_confirm_box(void *parent, const char *text, int ignored, int icon, int *index_p)
{
    (void)ignored;
    if (gui__x_no_display())
        return E_OK;
    // Both buttons keep their standard texts, since the text fields are null.
    const BoxButton buttons[2] = {{BOX_OK, nullptr, true, false}, {BOX_CANCEL, nullptr, false, true}};
    return runBox(parent, text, nullptr, icon, buttons, 2, index_p);
}

/* gui__qt_question_box
 *     Ok and Cancel with a warning; *ok_p is 1 for Ok.
 * Returns 0, or 30501 for a bad flag pointer. */
int gui__qt_question_box(void *parent, const char *text, int *ok_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(ok_p), GUI_QT_STATUS_ARG);
    const BoxButton buttons[2] = {{BOX_OK, nullptr, true, false}, {BOX_CANCEL, nullptr, false, true}};
    // runBox overwrites index whenever it is given a pointer. Closing the box selects the escape
    // Cancel, so index becomes 1 and *ok_p becomes 0.
    int index = 1;
    runBox(parent, text, nullptr, QMessageBox::Warning, buttons, 2, &index);
    *ok_p = index == 0 ? 1 : 0;
    return E_OK;
}

int gui__qt_message_box_ex(void *parent, const char *text, const char *caption, int ignored, int icon,
                           const char *ok_text)
{
    // A custom Ok text is routed through gui__qt_ok_cancel_box_ex with no Cancel; that call does
    // its own display check, and the index is discarded.
    if (!STREMPTY(ok_text))
        return gui__qt_ok_cancel_box_ex(parent, text, caption, ignored, icon, ok_text, 0, nullptr, nullptr);
    if (gui__x_no_display())
        return E_OK;
    const BoxButton ok = {BOX_OK, nullptr, true, false};
    // An empty ok_text keeps the standard Ok text.
    return runBox(parent, text, caption, icon, &ok, 1, nullptr);
}

int gui__qt_message_box_titled(void *parent, const char *text, const char *caption, int ignored, int icon,
                               const char *ok_text)
{
    return gui__qt_message_box_ex(parent, text, caption, ignored, icon, ok_text);
}

// Passes no caption and otherwise behaves like gui__qt_message_box_ex.
int gui__qt_message_box(void *parent, const char *text, int ignored, int icon, const char *ok_text)
{
    return gui__qt_message_box_ex(parent, text, nullptr, ignored, icon, ok_text);
}
