#include "mail/web/TColorToolButton.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QStylePainter>

TFakePopupMenu::TFakePopupMenu(TColorToolButton *button) : QObject(button), m_button(button) {}

void TFakePopupMenu::Popup()
{
    if (m_button && m_button->OnDropDown)
        m_button->OnDropDown(m_button);
}

TColorToolButton::TColorToolButton(QWidget *parent) : QToolButton(parent), m_menu(new TFakePopupMenu(this))
{
    setAutoRaise(true);
    // Face and arrow as two parts: in the default delayed mode the style takes the whole button for
    // the arrow's part, and under the mouse paints that part's panel over the caption.
    setPopupMode(QToolButton::MenuButtonPopup);
}

void TColorToolButton::SetColor(TColor Value)
{
    if (Value == m_color)
        return;
    m_color = Value;
    update();
}

void TColorToolButton::styleOption(QStyleOptionToolButton &option) const
{
    initStyleOption(&option);
    // The fake menu is no QMenu, so the button would not know it has one.
    option.features |= QStyleOptionToolButton::HasMenu;
}

QRect TColorToolButton::arrowRect() const
{
    QStyleOptionToolButton option;
    styleOption(option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void TColorToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    styleOption(option);
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    // "none" and "default" have no colour to show.
    if (m_color != clNoneColor && m_color != clDefaultColor) {
        const auto v = quint32(m_color);
        p.fillRect(QRect(QPoint(3, height() - 5), QPoint(19, height() - 2)),
                   QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    }
}

void TColorToolButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && arrowRect().contains(event->position().toPoint())) {
        qiv::ui::guarded(this, [this] { m_menu->Popup(); });
        return;
    }
    QToolButton::mousePressEvent(event);
}
