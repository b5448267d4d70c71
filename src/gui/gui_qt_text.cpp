/* gui_qt_text.cpp
 *     Text fields of a page (an optional label, a one-line or multi-line
 *     field, an optional "..." button and units label) and the calls on text
 *     widgets: get, set and insert text, cursor, find, selection, lines, tips. */
#include "gui_qt_p.h"

#include <QScrollBar>
#include <QTextBlock>

static void *handle(QObject *o)
{
    return static_cast<void *>(o);
}

static char *localCopy(const QString &s)
{
    const QByteArray b = s.toLocal8Bit();
    return GEN_STRDUP(b.constData());
}

static int acceptMode(int word)
{
    if (word == 0)
        return 0;
    return word == 2 ? 1 : -1;
}

/* gui__qt_create_text_field
 *     Builds a text field element in a form of its own.
 * Returns 0, or 30503 when a construction threw. */
int gui__qt_create_text_field(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb cb,
                              gui_qt_cb changed, gui_qt_cb selected, int data, int decoration, const char *units,
                              void **form_p, void **label_p, void **edit_p, void **button_p, void **units_p)
{
    if (gui__x_no_display()) {
        for (void **p : {form_p, label_p, edit_p, button_p, units_p})
            if (p)
                *p = GUI_QT_DUMMY;
        return E_OK;
    }
    const gui_page_textf_struc *x = e ? static_cast<const gui_page_textf_struc *>(e->ext) : nullptr;
    const bool scroll = gui__qt_scroll_page();
    int a[4];
    gui__qt_element_layout(e, a);
    try {
        ZForm *f = new ZForm(zWidget(parent), name, a, gui__qt_explicit_style(), true);
        if (e)
            gui__qt_set_colors(handle(f), e->fg, e->bg, 0);
        f->newRow();
        if (form_p)
            *form_p = handle(f);
        if (scroll)
            f->setExpand(true);

        ZLabel *label = nullptr;
        if ((x == nullptr || x->label_mode != 1) && e && !STREMPTY(e->text)) {
            const int la[4] = {-1, -2, -1, -2};
            label = new ZLabel(gui__qt_display_text(e->text), f, nullptr, la);
            gui__qt_set_font_by_name(handle(label), e->font);
            if (scroll)
                label->setExpand(true);
        }
        if (label_p)
            *label_p = label ? handle(label) : nullptr;

        gui__qt_element_layout(e, a);
        QWidget *edit;
        const int flags = x ? x->flags : 0;
        if (x == nullptr || x->rows == 1) {
            a[ZATT_BOTTOM] = -2;
            ZLineEdit *le = new ZLineEdit(f, nullptr, cb, data, a);
            if (x == nullptr)
                gui__qt_set_font_by_name(handle(le), e ? e->font : nullptr);
            else
                gui__qt_set_font_either(handle(le), x->font, e->font);
            if (x)
                le->setColumns(x->columns);
            le->setReadOnly(flags & 1);
            le->setAcceptOnFocusLoss(x ? acceptMode(x->align) : 0);
            le->setChangedRoutine(changed);
            if (flags & 2)
                le->setEchoMode(QLineEdit::Password);
            if (scroll)
                le->setExpand(true);
            edit = le;
        } else {
            ZTextEdit *te = new ZTextEdit(f, nullptr, cb, data, a);
            te->setReadOnly(flags & 1);
            te->setAcceptOnFocusLoss(acceptMode(x->align));
            te->setChangedRoutine(changed);
            te->setSelectionRoutine(selected);
            gui__qt_set_font_either(handle(te), x->font, e->font);
            te->setRows(x->rows);
            te->setColumns(x->columns);
            if (x->wrap) {
                te->setLineWrapMode(QTextEdit::WidgetWidth);
                te->setWordWrapMode(QTextOption::WordWrap);
            } else {
                te->setLineWrapMode(QTextEdit::NoWrap);
            }
            if (scroll)
                te->setExpand(true);
            edit = te;
        }
        if (edit_p)
            *edit_p = handle(edit);

        ZPushButton *dots = nullptr;
        if (x && x->label_mode == 2) {
            a[ZATT_RIGHT] = -2;
            dots = new ZPushButton("...", f, nullptr, cb, data, a, -1);
            QFont font("Helvetica", 10, QFont::Bold, false);
            dots->setFont(font);
            dots->setMaximumWidth(dots->fontMetrics().horizontalAdvance("...") + 6);
            dots->setFocusPolicy(Qt::NoFocus);
            if (dots->sizePolicy().verticalPolicy() == QSizePolicy::Fixed)
                dots->setMaximumHeight(edit->sizeHint().height() + 2);
        }
        if (button_p)
            *button_p = dots ? handle(dots) : nullptr;

        ZLabel *unitsLabel = nullptr;
        if (decoration == 0 && L_PTR(units)) {
            const int ua[4] = {0, 0, -1, -1};
            unitsLabel = new ZLabel(gui__qt_display_text(units), f, nullptr, ua);
            gui__qt_set_font_by_name(handle(unitsLabel), e ? e->font : nullptr);
            if (scroll)
                unitsLabel->setExpand(true);
        }
        if (units_p)
            *units_p = unitsLabel ? handle(unitsLabel) : nullptr;
        f->endRow();
        /* in a tool bar the field's form is one of the bar's items, so that
         * the bar takes its height and width from it */
        if (QToolBar *bar = qobject_cast<QToolBar *>(zWidget(parent)))
            bar->addWidget(f);
    } catch (...) {
        return GUI_QT_STATUS_THROW;
    }
    return E_OK;
}

static bool isLineEdit(QObject *o)
{
    return zIsA(o, "ZLineEdit") || zIsA(o, "ZTableLineEdit");
}

/* gui__qt_get_text
 *     The text of a line edit or text edit as an allocated copy, and its
 *     length in characters. */
int gui__qt_get_text(void *w, char **text_p, int *len_p)
{
    QString t;
    if (!gui__x_no_display()) {
        QObject *o = zObject(w);
        if (isLineEdit(o))
            t = static_cast<QLineEdit *>(o)->text();
        else if (QTextEdit *te = qobject_cast<QTextEdit *>(o))
            t = te->toPlainText();
    }
    if (L_PTR(text_p))
        *text_p = localCopy(t);
    if (L_PTR(len_p))
        *len_p = (int)t.length();
    return E_OK;
}

int gui__qt_set_text(void *w, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    const QString t = QString::fromLocal8Bit(text ? text : "");
    if (zIsA(o, "ZLineEdit"))
        static_cast<ZLineEdit *>(o)->setText(t);
    else if (QTextEdit *te = qobject_cast<QTextEdit *>(o))
        te->setPlainText(t);
    return E_OK;
}

/* gui__qt_insert_text
 *     Inserts text: a line edit at the end (-1), at a position (0 or more) or
 *     at the cursor; a text edit as a new paragraph (-1), at the start (0) or
 *     at the cursor (below -1). */
int gui__qt_insert_text(void *w, const char *text, int pos)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    const QString t = QString::fromLocal8Bit(text ? text : "");
    if (zIsA(o, "ZLineEdit")) {
        ZLineEdit *le = static_cast<ZLineEdit *>(o);
        if (pos == -1)
            le->end(false);
        else if (pos >= 0)
            le->setCursorPosition(pos);
        le->insert(t);
    } else if (QTextEdit *te = qobject_cast<QTextEdit *>(o)) {
        if (pos == -1) {
            te->append(t);
        } else if (pos == 0) {
            QTextCursor c(te->document());
            c.movePosition(QTextCursor::Start);
            c.insertText(t);
        } else if (pos < -1) {
            te->textCursor().insertText(t);
        }
    }
    return E_OK;
}

int gui__qt_text_home_end(void *w, int flag)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (zIsA(o, "ZLineEdit")) {
        if (flag)
            static_cast<ZLineEdit *>(o)->home(false);
        else
            static_cast<ZLineEdit *>(o)->end(false);
    } else if (QTextEdit *te = qobject_cast<QTextEdit *>(o)) {
        te->moveCursor(flag ? QTextCursor::Start : QTextCursor::End);
    }
    return E_OK;
}

/* gui__qt_text_find
 *     Finds a string from the selection (or the cursor) on, forward or
 *     backward, and moves the cursor to it. Returns 0, or 30501. */
int gui__qt_text_find(void *w, const char *str, int forward, int case_flag, int select, int visible, int *found_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w) && L_PTR(str) && L_PTR(found_p), GUI_QT_STATUS_ARG);
    *found_p = 0;
    QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w));
    if (te == nullptr || str[0] == '\0')
        return E_OK;
    const QString s = QString::fromLocal8Bit(str);
    QTextCursor c = te->textCursor();
    const int start = c.hasSelection() ? (forward ? c.selectionEnd() : c.selectionStart()) : c.position();
    QTextDocument::FindFlags flags;
    if (case_flag)
        flags |= QTextDocument::FindCaseSensitively;
    if (!forward)
        flags |= QTextDocument::FindBackward;
    QTextCursor from(te->document());
    from.setPosition(start);
    const QTextCursor hit = te->document()->find(s, from, flags);
    if (hit.isNull())
        return E_OK;
    *found_p = 1;
    QTextCursor moved(te->document());
    moved.setPosition(hit.selectionStart());
    if (select)
        moved.setPosition(hit.selectionStart() + (int)s.length(), QTextCursor::KeepAnchor);
    te->setTextCursor(moved);
    if (visible)
        te->ensureCursorVisible();
    return E_OK;
}

/* gui__qt_text_get_selection
 *     Whether text is selected, with the selection's lines and indices.
 * Returns 0, or 30501 for bad pointers. */
int gui__qt_text_get_selection(void *w, int *select, int *from_byte, int *to_byte, int *from_line, int *to_line)
{
    GEN_ASSERT(L_PTR(w) && L_PTR(select) && L_PTR(from_byte) && L_PTR(to_byte) && L_PTR(from_line) && L_PTR(to_line),
               GUI_QT_STATUS_ARG);
    *select = *from_byte = *to_byte = *from_line = *to_line = 0;
    if (gui__x_no_display())
        return E_OK;
    QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w));
    if (te == nullptr || !te->textCursor().hasSelection())
        return E_OK;
    const QTextCursor c = te->textCursor();
    QTextCursor a(te->document()), b(te->document());
    a.setPosition(c.selectionStart());
    b.setPosition(c.selectionEnd());
    *select = 1;
    *from_line = a.blockNumber();
    *from_byte = a.positionInBlock();
    *to_line = b.blockNumber();
    *to_byte = b.positionInBlock();
    return E_OK;
}

/* gui__qt_text_get_selected
 *     The selected text as an allocated copy. Returns 0, or 30501. */
int gui__qt_text_get_selected(void *w, char **sel_text_p)
{
    GEN_ASSERT(L_PTR(sel_text_p), GUI_QT_STATUS_ARG);
    QString t;
    if (!gui__x_no_display())
        if (QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w)))
            t = te->textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar('\n'));
    *sel_text_p = localCopy(t);
    return E_OK;
}

/* gui__qt_text_goto_line
 *     Moves the cursor to the start of a line (from 1, kept inside the text),
 *     selecting the line when asked. */
int gui__qt_text_goto_line(void *w, int line, int select)
{
    if (gui__x_no_display())
        return E_OK;
    QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w));
    if (te == nullptr)
        return E_OK;
    QTextDocument *doc = te->document();
    const int index = qBound(0, line - 1, doc->blockCount() - 1);
    const QTextBlock block = doc->findBlockByNumber(index);
    QTextCursor c(doc);
    c.setPosition(block.position());
    if (select) {
        const QTextBlock next = block.next();
        const int end = next.isValid() ? next.position() : block.position() + block.length() - 1;
        c.setPosition(end, QTextCursor::KeepAnchor);
    }
    te->setTextCursor(c);
    return E_OK;
}

/* gui__qt_text_get_cursor
 *     The cursor's line and index. Returns 0, or 1 for a bad line pointer. */
int gui__qt_text_get_cursor(void *w, int *line_p, int *index_p)
{
    GEN_ASSERT(L_PTR(line_p), 1);
    *line_p = 0;
    if (gui__x_no_display())
        return E_OK;
    QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w));
    if (te == nullptr)
        return E_OK;
    const QTextCursor c = te->textCursor();
    *line_p = c.blockNumber();
    if (L_PTR(index_p))
        *index_p = c.positionInBlock();
    return E_OK;
}

/* gui__qt_text_visible_lines
 *     The first and last lines in view (-1 for none). Returns 0, or 30501. */
int gui__qt_text_visible_lines(void *w, int *top_line_p, int *bot_line_p)
{
    if (gui__x_no_display()) {
        if (top_line_p)
            *top_line_p = 0;
        if (bot_line_p)
            *bot_line_p = 0;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(w) && L_PTR(top_line_p) && L_PTR(bot_line_p), GUI_QT_STATUS_ARG);
    QTextEdit *te = qobject_cast<QTextEdit *>(zObject(w));
    if (te == nullptr || te->document()->isEmpty()) {
        *top_line_p = *bot_line_p = -1;
        return E_OK;
    }
    *top_line_p = te->cursorForPosition(QPoint(0, 0)).blockNumber();
    const QTextCursor bottom = te->cursorForPosition(QPoint(0, te->viewport()->height() - 1));
    *bot_line_p = bottom.isNull() ? te->document()->blockCount() - 1 : bottom.blockNumber();
    return E_OK;
}

int gui__qt_set_tip_text(void *w, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (zIsA(o, "ZLineEdit"))
        static_cast<ZLineEdit *>(o)->tipText = gui__qt_display_text(text);
    return E_OK;
}

/* gui__qt_connect_tip
 *     The target shows the line edit's tip while the field has the focus. */
int gui__qt_connect_tip(void *w, void *target)
{
    if (gui__x_no_display())
        return E_OK;
    QObject *src = zObject(w), *dst = zObject(target);
    if (src && dst)
        QObject::connect(src, "2tipActivated(QString)", dst, "1setText(QString)");
    return E_OK;
}

/* gui__qt_set_accept_on_focus_loss
 *     Whether a field accepts its text when it loses the focus (-1 to 1).
 * Returns 0, or 30501 for another mode. */
int gui__qt_set_accept_on_focus_loss(void *w, int mode)
{
    GEN_ASSERT(mode >= -1 && mode <= 1, GUI_QT_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    QObject *o = zObject(w);
    if (zIsA(o, "ZLineEdit"))
        static_cast<ZLineEdit *>(o)->setAcceptOnFocusLoss(mode);
    else if (zIsA(o, "ZTextEdit"))
        static_cast<ZTextEdit *>(o)->setAcceptOnFocusLoss(mode);
    return E_OK;
}

/* gui__qt_text_fits
 *     Whether a text is narrower than 32,743 pixels in a text edit's font.
 * Returns 0, or 30504 for a widget that is no text edit. */
int gui__qt_text_fits(void *w, const char *text, int *flag_p)
{
    if (gui__x_no_display()) {
        if (flag_p)
            *flag_p = 0;
        return E_OK;
    }
    const ZClassOf test{zObject(w)};
    const ZClassOf *o = &test;
    GEN_ASSERT(o->inherits("ZTextEdit"), GUI_QT_STATUS_MODE);
    const QWidget *widget = static_cast<QWidget *>(o->obj);
    const int width = widget->fontMetrics().horizontalAdvance(QString::fromLocal8Bit(text ? text : ""));
    if (flag_p)
        *flag_p = width < 32743 ? 1 : 0;
    return E_OK;
}

int gui__qt_text_set_mode(void *w, int value)
{
    if (gui__x_no_display())
        return E_OK;
    const ZClassOf test{zObject(w)};
    const ZClassOf *o = &test;
    /* The condition is reported as written. */
    // clang-format off
    GEN_ASSERT(o->isA("ZTextEdit" ), GUI_QT_STATUS_ARG);
    // clang-format on
    static_cast<ZTextEdit *>(o->obj)->mode = value;
    return E_OK;
}
