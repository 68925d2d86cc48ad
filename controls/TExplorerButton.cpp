#include "controls/TExplorerButton.h"

#include <QtGui/QFontMetrics>

TExplorerButton::TExplorerButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    resize(sizeHint());
    applyLook();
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
