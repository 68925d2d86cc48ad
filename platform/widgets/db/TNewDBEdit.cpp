/*
 * Extends the data-bound edit by sorting its events between the base class, the long-text hint and
 * the form's handlers. m_hint decides whether enter, leave and move events go any further, and it
 * also sees every event after normal handling. The editor button is a child widget whose place and
 * text margin follow the edit's size, while its visibility follows the focus.
 */
#include "platform/widgets/db/TNewDBEdit.h"

#include "platform/widgets/std/UnderLineLook.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

namespace {
constexpr int buttonWidth = 15;
}

TNewDBEdit::TNewDBEdit(QWidget *AOwner)
    : TDBEdit(AOwner)
    , m_button(new QToolButton(this))
{
    m_savedColor = palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setText(QStringLiteral("..."));
    m_button->resize(buttonWidth, height());
    m_button->hide(); // shown while focused, when EditorVisible
    connect(m_button, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { EditorClick(); }); });
    // Holds only until placeButton replaces it with a margin for the button's real width.
    setTextMargins(0, 0, buttonWidth + 2, 0);
    qiv::controls::setUnderLineLook(this, true);
}

void TNewDBEdit::EditorClick()
{
    if (OnEditorClick)
        OnEditorClick(this);
}

void TNewDBEdit::SetUnderLine(bool value)
{
    m_underLine = value;
    qiv::controls::setUnderLineLook(this, value);
    // Comes after the look, so that placeButton reads hasFrame() as the look leaves it.
    placeButton();
}

void TNewDBEdit::changeEvent(QEvent *event)
{
    TDBEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange && m_underLine)
        qiv::controls::setUnderLineLook(this, true); // the parent's colour
}

void TNewDBEdit::placeButton()
{
    // A square as high as the edit less its margins, against the right edge.
    const int side = qMax(1, height() - 4);
    // For an edit 100 wide and 24 high the side is 20, the button starts at x = 78 and the text
    // margin becomes 22.
    const int top = hasFrame() ? 2 : 0;
    m_button->setGeometry(width() - 2 - side, top, side, side);
    setTextMargins(0, 0, m_button->width() + 2, 0);
}

void TNewDBEdit::resizeEvent(QResizeEvent *event)
{
    TDBEdit::resizeEvent(event);
    const int minimum = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height()) + 4 + 1;
    if (height() < minimum) {
        // The new size brings a resize event of its own, which places the button, so this one
        // stops here. With font heights of 16 and 20 the minimum is 16 + 5 = 21.
        resize(width(), minimum);
        return;
    }
    placeButton();
}

void TNewDBEdit::paintEvent(QPaintEvent *event)
{
    TDBEdit::paintEvent(event);
    if (m_underLine)
        qiv::controls::paintUnderLine(this, 5);
}

void TNewDBEdit::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void TNewDBEdit::enterEvent(QEnterEvent *event)
{
    // A refusal drops the whole event: no bold font, no base handling and no OnMouseEnter.
    if (!m_hint.pointerEntered())
        return;
    setBold(true);
    TDBEdit::enterEvent(event);
    if (OnMouseEnter)
        qiv::ui::guarded(this, [this] { OnMouseEnter(this); });
}

void TNewDBEdit::leaveEvent(QEvent *event)
{
    if (!m_hint.pointerLeft())
        return;
    setBold(false);
    TDBEdit::leaveEvent(event);
    m_hint.hide();
    if (OnMouseExit)
        qiv::ui::guarded(this, [this] { OnMouseExit(this); });
}

void TNewDBEdit::mouseMoveEvent(QMouseEvent *event)
{
    // Run before the test because its result is one of three ways through: hints off, text that
    // fits, or true from this call.
    const bool shownNow = m_hint.run(true);
    // While the hint stands over a text too long, moves are not passed on.
    if (!m_hint.HintText || !m_hint.textTooLong() || shownNow) {
        TDBEdit::mouseMoveEvent(event);
        if (OnMouseMove) {
            const QPoint p = event->position().toPoint();
            qiv::ui::guarded(this, [&] { OnMouseMove(this, event->modifiers(), p.x(), p.y()); });
        }
    }
}

void TNewDBEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a pending selection is used up here, so the base class cannot undo
    // selectAll; clearing the flag lets the next release pass normally.
    if (m_hint.selectPending && m_hint.textTooLong() && hasFocus()) {
        selectAll();
        m_hint.selectPending = false;
        event->accept();
        return;
    }
    TDBEdit::mouseReleaseEvent(event);
}

bool TNewDBEdit::event(QEvent *event)
{
    const bool handled = TDBEdit::event(event);
    m_hint.eventSeen(event);
    return handled;
}

void TNewDBEdit::keyPressEvent(QKeyEvent *event)
{
    TDBEdit::keyPressEvent(event);
    if (DataSource())
        qiv::ui::guarded(this, [&] { qiv::controls::pageThroughRecords(DataSource()->DataSet(), event); });
}

void TNewDBEdit::focusInEvent(QFocusEvent *event)
{
    TDBEdit::focusInEvent(event);
    // SetEditorVisible only stores its flag, so a change made while the edit has focus shows at
    // the next focus-in.
    if (m_editorVisible)
        m_button->show();
}

void TNewDBEdit::focusOutEvent(QFocusEvent *event)
{
    TDBEdit::focusOutEvent(event);
    // Asked after the base handler, so the button stays if the focus is back on the edit by then.
    if (!hasFocus())
        m_button->hide();
}
