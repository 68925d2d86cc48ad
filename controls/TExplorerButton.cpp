#include "controls/TExplorerButton.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>

TExplorerButton::TExplorerButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    resize(sizeHint());
    applyLook();
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_popup)
            m_popup->Open(this);
    });
}

void TExplorerButton::SetDropDownStyle(TExplorerButtonDropDownStyle Value)
{
    m_dropDownStyle = Value;
    applyLook();
}

void TExplorerButton::SetOptions(TExplorerButtonOptions Value)
{
    m_options = Value;
    applyLook();
}

void TExplorerButton::applyLook()
{
    // A popup mark shows as the tool button's menu arrow; without a menu it only marks the button.
    setPopupMode(m_dropDownStyle != ddsIE && (m_options & boPopupMark) ? QToolButton::MenuButtonPopup
                                                                   : QToolButton::DelayedPopup);
    setAutoRaise(!(m_options & boShowBevel));
    setToolButtonStyle(m_options & boIconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    update();
}

QSize TExplorerButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(text()) + 4 * fm.averageCharWidth();
    return QSize(qMax(w, 6 * fm.height()), 5 * fm.height());
}

// TExplorerPopup

TExplorerPopup::TExplorerPopup(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    resize(185, 41);
    hide();
}

void TExplorerPopup::fire(const TNotifyEvent &event)
{
    if (event)
        qiv::ui::guarded(this, [&] { event(this); });
}

void TExplorerPopup::SetUndocked(bool value)
{
    if (value == m_undocked || (value && !m_undockable) || (!value && !m_redockable))
        return;
    m_undocked = value;
    const bool wasOpen = isVisible();
    // Changing the window kind hides the panel for a moment: that is no closing.
    m_open = false;
    setWindowFlags(value ? Qt::Tool : Qt::Popup);
    if (wasOpen) {
        show();
        m_open = true;
    }
    if (value)
        fire(OnUndock);
}

void TExplorerPopup::Open(QWidget *btn)
{
    const QPoint at = btn ? btn->mapToGlobal(QPoint(0, btn->height())) : QCursor::pos();
    setWindowFlags(m_undocked ? Qt::Tool : Qt::Popup);
    move(at);
    m_open = true;
    show();
    fire(OnOpen);
}

void TExplorerPopup::Close()
{
    if (isVisible())
        hide(); // the hide event tells
}

void TExplorerPopup::CloseIfDocked()
{
    if (!m_undocked)
        Close();
}

// A popup also closes when the user clicks elsewhere: every way it goes fires OnClose once.
void TExplorerPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_open)
        return;
    m_open = false;
    fire(OnClose);
}
