/*
 * Shows an edit's whole text in a floating window when the text is wider than the edit. The edit
 * feeds in mouse moves, enters, leaves and its other events; run() measures and shows, while
 * hide() takes the window down and resets the shown flag. Because the window can cover the edit
 * and cause false crossings, the pointer state kept here decides which enters and leaves count.
 */
#include "platform/widgets/std/LongTextHint.h"

#include "platform/widgets/std/TPaintLineHintWindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>

namespace qiv::controls {

LongTextHint::LongTextHint(QLineEdit *edit)
    : m_edit(edit)
    , m_window(new TPaintLineHintWindow(edit))
{
}

void LongTextHint::hide()
{
    // Visibility must be read before the handle is released; afterwards the window no longer tells
    // whether it was up.
    const bool wasUp = m_window && m_window->isVisible();
    if (m_window)
        m_window->ReleaseHandle();
    m_hintShown = false;
    // The window may have held the pointer beyond the edit's edge: with it gone, the edit sees
    // the leave it missed.
    if (wasUp && m_pointerInside && !pointerOverEdit()) {
        // sendEvent delivers at once, so the edit's leave handling runs before hide() returns.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_edit, &leave);
    }
}

bool LongTextHint::pointerOverEdit() const
{
    return m_edit->rect().contains(m_edit->mapFromGlobal(QCursor::pos()));
}

bool LongTextHint::pointerEntered()
{
    if (m_pointerInside)
        return false;
    m_pointerInside = true;
    return true;
}

bool LongTextHint::pointerLeft()
{
    // With the window up and the cursor still within the edit's rectangle, the window caused this
    // leave, so m_pointerInside stays true and the enter that follows is swallowed too.
    if (m_window && m_window->isVisible() && pointerOverEdit())
        return false;
    m_pointerInside = false;
    return true;
}

void LongTextHint::eventSeen(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Wheel:
        hide();
        break;
    default:
        break;
    }
}

bool LongTextHint::run(bool unfocusedOnly)
{
    // Acts on what an earlier run found: the text was too long and the edit is still unfocused.
    // The flag is cleared here and set again below if the text still does not fit.
    if (m_textTooLong && !m_edit->hasFocus()) {
        selectPending = true;
        m_textTooLong = false;
    }
    if (!HintText) {
        hide();
        return false;
    }
    if (!m_edit->window() || m_edit->text().trimmed().isEmpty()
        || QGuiApplication::applicationState() != Qt::ApplicationActive || (unfocusedOnly && m_edit->hasFocus()))
        return false;
    const int textWidth = QFontMetrics(m_edit->font()).horizontalAdvance(m_edit->text());
    // Six pixels are kept for the edit's margins: in an edit 100 wide, a text of 94 fits and one
    // of 95 gets the hint.
    if (textWidth <= m_edit->width() - 6) {
        hide();
        return false;
    }
    m_textTooLong = true;
    // A hint already up is left alone, so repeated mouse moves do not activate it again.
    if (m_hintShown || !m_window)
        return false;
    QRect r = m_edit->rect();
    // QRect's right edge is inclusive, so a text of 95 gives a width of 101, and 102 once the left
    // edge moves out by one.
    r.setRight(r.left() + textWidth + 5);
    r.adjust(-1, -1, 0, -4);
    m_window->setFont(m_edit->font());
    m_window->ActivateHint(QRect(m_edit->mapToGlobal(r.topLeft()), m_edit->mapToGlobal(r.bottomRight())),
                           m_edit->text());
    m_hintShown = true;
    return true;
}

} // namespace qiv::controls
