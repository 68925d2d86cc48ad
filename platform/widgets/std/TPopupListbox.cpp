/*
 * Shows a pick list at another widget's caret and works it from that widget's events. Popup notes
 * the request, Refill fills the list through OnGetItems when needed, and PopupAtCaret hooks the
 * target, its window and the application before it shows the list. While m_shown is true,
 * eventFilter turns the target's keys into searches through handleKey and trySearch, and takes a
 * lost focus, a move or a click elsewhere as a cancel. CloseUp unhooks and hides first, and only
 * then sends an accepted entry through SendValue and insertInto.
 */
#include "platform/widgets/std/TPopupListbox.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

namespace qiv::controls {

// A caret at (100, 700), 20 high, with a list of 120 by 200 on a screen of 1366 by 768 first gives
// y = 720. As 720 + 200 passes 768, y becomes 720 - 20 - 200 = 500, and the list ends at 700,
// right above the caret.
QPoint caretPopupPosition(QPoint caretPos, int caretHeight, QSize listSize, QSize screenSize)
{
    QPoint pos(caretPos.x(), caretPos.y() + caretHeight);
    if (pos.y() + listSize.height() > screenSize.height())
        pos.setY(pos.y() - caretHeight - listSize.height());
    if (pos.x() + listSize.width() > screenSize.width())
        pos.setX(pos.x() - listSize.width());
    return pos;
}

} // namespace qiv::controls

namespace {
constexpr int itemHeight = 16;
}

TPopupListbox::TPopupListbox(QWidget *AOwner)
    : QListWidget(AOwner)
{
    // A floating window of its own that never takes the focus from the target.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // the info-box background
    setPalette(p);
    // Eight rows of 16 make 128 pixels, plus the frame; PopupAtCaret keeps this height and works
    // out only the width.
    resize(120, 8 * itemHeight + 2 * frameWidth());
    hide();
}

TPopupListbox::~TPopupListbox()
{
    unhook();
}

QStringList TPopupListbox::Items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}

void TPopupListbox::SetItems(const QStringList &lines)
{
    clear();
    addItems(lines);
}

void TPopupListbox::Popup(QWidget *Control, QWidget *Window, bool Refresh, int Kind)
{
    m_kind = Kind;
    m_popupControl = Control;
    m_popupWindow = Window ? Window : Control;
    m_refresh = Refresh;
    Refill();
}

void TPopupListbox::Refill()
{
    if (!m_popupControl)
        return;
    // The count test covers the first call, when both kinds can still be 0. Without OnGetItems a
    // refill leaves the list empty, and nothing pops up.
    if (m_refresh || m_kind != m_lastKind || count() == 0) {
        m_lastKind = m_kind;
        setUpdatesEnabled(false);
        QStringList lines;
        if (OnGetItems)
            OnGetItems(this, m_kind, lines);
        SetItems(lines);
        setUpdatesEnabled(true);
    }
    if (count() > 0)
        PopupAtCaret(m_popupControl, m_popupWindow);
}

void TPopupListbox::PopupAtCaret(QWidget *Control, QWidget *Window)
{
    if (!Window)
        Window = Control;
    if (m_shown || count() == 0 || !Window || !Window->isVisible())
        return;
    hook(Window);

    int caretHeight = QFontMetrics(Window->font()).boundingRect(QStringLiteral("国")).height();
    const QRect caret = Window->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QPoint pos = Window->mapToGlobal(caret.topLeft());

    int widest = 0;
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fm.horizontalAdvance(item(i)->text()));
    // A widest text of 80 with a 16-pixel scroll bar and a 1-pixel frame gives 80 + 16 + 2 + 6 =
    // 104.
    const int listWidth = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth() + 6;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, itemHeight));

    // The handler may change the caret height and the position; it runs before the fit to the
    // screen, so its values are fitted too.
    if (OnPopup)
        OnPopup(this, caretHeight, pos);

    const QScreen *s = Window->screen();
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    pos = qiv::controls::caretPopupPosition(pos, caretHeight, QSize(listWidth, height()), screenSize);
    setGeometry(QRect(pos, QSize(listWidth, height())));
    show();
    // Set only after show(), so that events raised by the showing pass the filter, already
    // installed, without closing the list.
    m_shown = true;
}

void TPopupListbox::hook(QWidget *target)
{
    unhook();
    m_target = target;
    m_targetWindow = target->window();
    target->installEventFilter(this);
    if (m_targetWindow && m_targetWindow != target)
        m_targetWindow->installEventFilter(this);
    // The application filter is there for presses in other controls. It also sees the target's
    // events, ahead of the target's own filter, so an event answered with false can come through
    // eventFilter twice. handleKey therefore closes the list, which unhooks it, before it answers
    // false.
    qApp->installEventFilter(this);
}

void TPopupListbox::unhook()
{
    if (m_target)
        m_target->removeEventFilter(this);
    if (m_targetWindow)
        m_targetWindow->removeEventFilter(this);
    if (qApp)
        qApp->removeEventFilter(this);
    m_target = nullptr;
    m_targetWindow = nullptr;
}

void TPopupListbox::CloseUp(bool Accept)
{
    if (!m_shown)
        return;
    // Kept here because unhook clears m_target. Unhooking and hiding must come before SendValue:
    // with the list still hooked and shown, handleInput would take the text that insertInto
    // commits as a search.
    const QPointer<QWidget> target = m_target;
    unhook();
    QListWidgetItem *selected = currentItem();
    // After Backspace there is no current entry, so Return then closes the list as cancelled and
    // sends nothing.
    if (Accept && selected && selected->isSelected()) {
        m_value = selected->text();
        m_closeResult = crAccepted;
    } else {
        m_value.clear();
        m_closeResult = crCancelled;
    }
    m_search.clear();
    hide();
    m_shown = false;
    if (m_closeResult == crAccepted && target)
        SendValue(target, m_value, 0);
    if (OnCloseUp)
        OnCloseUp(this);
}

// A handler gets the bare entry and may change the text and the offset, or clear autoSend and do
// the insertion itself. Without a handler, kind 2 turns sin into sin() and steps back by 1, which
// in a line edit leaves the caret between the brackets.
void TPopupListbox::SendValue(QWidget *Window, const QString &S, int Offset)
{
    QString text = S;
    bool autoSend = true;
    if (OnSendValue) {
        OnSendValue(this, m_kind, text, Offset, autoSend);
    } else if (m_kind == 2) {
        text += QStringLiteral("()");
        Offset = -1;
    }
    if (!autoSend || !Window)
        return;
    insertInto(Window, text, Offset);
}

void TPopupListbox::insertInto(QWidget *Window, const QString &text, int Offset)
{
    if (auto *line = qobject_cast<QLineEdit *>(Window)) {
        line->insert(text);
        if (Offset != 0)
            line->setCursorPosition(line->cursorPosition() + Offset);
        line->setModified(true);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(Window)) {
        // textCursor() gives a copy, so the widget's caret takes the new position only when the
        // cursor is set back.
        QTextCursor cursor = plain->textCursor();
        cursor.insertText(text);
        if (Offset != 0)
            cursor.setPosition(cursor.position() + Offset);
        plain->setTextCursor(cursor);
    } else if (auto *rich = qobject_cast<QTextEdit *>(Window)) {
        QTextCursor cursor = rich->textCursor();
        cursor.insertText(text);
        if (Offset != 0)
            cursor.setPosition(cursor.position() + Offset);
        rich->setTextCursor(cursor);
    } else {
        // Any other editor (the script editors) takes the text as committed input.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(Window, &commit);
    }
}

// Takes the first entry in list order that starts with candidate, in either case. With Sum and Sin
// in the list, s picks Sum and si then picks Sin; sx finds nothing and leaves the search text and
// the choice as they were. setCurrentRow also selects the row, which CloseUp asks for.
bool TPopupListbox::trySearch(const QString &candidate)
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(candidate, Qt::CaseInsensitive)) {
            m_search = candidate;
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

bool TPopupListbox::handleInput(QInputMethodEvent *event)
{
    // The composition shows in the target as it is typed; what the input method commits searches
    // the list, as typed characters do, and never lands in the target.
    const QString committed = event->commitString();
    if (committed.isEmpty())
        return false;
    // The target never gets the commit, so this empty event ends the composition it shows. It
    // passes through eventFilter too, and reaches the target because it commits nothing.
    QInputMethodEvent clear;
    QApplication::sendEvent(m_target, &clear);
    trySearch(m_search + committed);
    return true;
}

bool TPopupListbox::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        m_search.clear();
        clearSelection();
        setCurrentItem(nullptr);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CloseUp(true);
        return true;
    case Qt::Key_Escape:
        CloseUp(false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab leaves the target as ever; the list goes with the focus.
        CloseUp(false);
        return false;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        // A paste is the target's (a list that opens as the box is entered would take it else): the
        // list ends unchosen and the target pastes at its caret, after what the search had typed
        // where typing goes on past the list.
        const QPointer<QWidget> target = m_target;
        const QString typedBefore = m_search;
        CloseUp(false);
        if (m_passUnmatched && target && !typedBefore.isEmpty())
            insertInto(target, typedBefore, 0);
        return false;
    }
    const QString typed = event->text();
    // Keys without printable text, such as the arrows, skip the search and move the choice through
    // QListWidget below.
    if (!typed.isEmpty() && typed.at(0) >= QChar(32) && typed.at(0) != QChar(127)) {
        // A character no entry continues is ignored; the search text stays as it was.
        if (trySearch(m_search + typed) || !m_passUnmatched)
            return true;
        // Or it ends the list: the typing so far goes in, and the character after it.
        const QPointer<QWidget> target = m_target;
        const QString typedBefore = m_search;
        CloseUp(false);
        if (target && !typedBefore.isEmpty())
            insertInto(target, typedBefore, 0);
        return false;
    }
    QListWidget::keyPressEvent(event);
    return true;
}

void TPopupListbox::keyPressEvent(QKeyEvent *event)
{
    qiv::ui::guarded(this, [&] { handleKey(event); });
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    if (m_shown && p.x() > 0 && p.y() > 0 && p.x() < width() && p.y() < height())
        qiv::ui::guarded(this, [this] { CloseUp(true); });
}

bool TPopupListbox::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_shown)
        return QListWidget::eventFilter(watched, event);
    if (watched == this && event->type() == QEvent::WindowActivate && m_targetWindow) {
        // A window system that activates the list whatever it asks: the typing goes back to the
        // target, and the list stays open.
        QTimer::singleShot(0, this, [this] {
            if (m_shown && m_targetWindow)
                m_targetWindow->activateWindow();
        });
        return false;
    }
    if (watched == m_target) {
        // This focus loss comes from the list's own activation, which the branch above undoes;
        // closing on it would end the list at once.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason
            && QApplication::activeWindow() == this)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Should guarded return without an answer from handleKey, the key counts as taken and
            // does not reach the target.
            bool taken = true;
            qiv::ui::guarded(this, [&] { taken = handleKey(static_cast<QKeyEvent *>(event)); });
            return taken;
        }
        case QEvent::InputMethod:
            return handleInput(static_cast<QInputMethodEvent *>(event));
        case QEvent::ShortcutOverride:
            event->accept(); // the list sees every key, shortcuts included
            return true;
        case QEvent::MouseButtonPress: // a click moves the caret away from the list
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Destroy:
            qiv::ui::guarded(this, [this] { CloseUp(false); });
            return false;
        default:
            return false;
        }
    }
    if (watched == m_targetWindow && (event->type() == QEvent::Move || event->type() == QEvent::Hide)) {
        qiv::ui::guarded(this, [this] { CloseUp(false); });
        return false;
    }
    // The application filter also sees events of objects that are not widgets, so the type is
    // tested before the cast. The viewport and scroll bars are the list's descendants, so a press
    // there does not close it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // Another control taking the mouse is the cancel-mode notice.
        auto *w = static_cast<QWidget *>(watched);
        if (w != this && !isAncestorOf(w)) {
            qiv::ui::guarded(this, [&] {
                bool canClose = true;
                if (OnCancelMode)
                    OnCancelMode(this, event, canClose);
                if (canClose)
                    CloseUp(false);
            });
        }
    }
    return false;
}
