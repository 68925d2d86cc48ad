#include "controls/TExplorerButton.h"

#include <QtGui/QFontMetrics>

TExplorerButton::TExplorerButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    resize(sizeHint());
    applyLook();
}

void TExplorerButton::SetDropDownStyle(int Value)
{
    m_dropDownStyle = Value;
    applyLook();
}

void TExplorerButton::SetOptions(int Value)
{
    m_options = Value & 0xFF;
    applyLook();
}

void TExplorerButton::applyLook()
{
    // A popup mark shows as the tool button's menu arrow; without a menu it only marks the button.
    setPopupMode(m_dropDownStyle != 0 && (m_options & boPopupMark) ? QToolButton::MenuButtonPopup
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
