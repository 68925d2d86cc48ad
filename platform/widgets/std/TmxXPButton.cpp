/*
 * Paints the button by hand in layers: shadow, fill, border, image, then text. Each layer relies
 * on the face rectangle worked out first.
 */
#include "platform/widgets/std/TmxXPButton.h"

#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QPainter>

using qiv::controls::colorFromTColor;

TmxXPButton::TmxXPButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
}

QSize TmxXPButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // With text 40 wide, an average character of 6, a font height of 15 and a distance of 4, the
    // hint is 60 by 23.
    return QSize(fm.horizontalAdvance(text()) + 2 * fm.averageCharWidth() + 2 * m_distance, fm.height() + 2 * m_distance);
}

void TmxXPButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and bottom, so
    // the face gives up one pixel, and one more for the shadow.
    const QRect face = rect().adjusted(0, 0, m_useShadow ? -2 : -1, m_useShadow ? -2 : -1);
    if (m_useShadow)
        p.fillRect(face.translated(2, 2), colorFromTColor(m_shadowColor));
    // Pressed wins over focused or hovered, which wins over the plain colour.
    const int fill = isDown() ? m_pressedColor : (hasFocus() || underMouse()) ? m_focusedColor : Color();
    if (!m_transparent)
        p.fillRect(face, colorFromTColor(fill));
    p.setPen(colorFromTColor(m_borderColor));
    p.drawRect(face);
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText));
    QRect textRect = face;
    TImageList *list = !isEnabled() && m_disabled ? m_disabled.data() : underMouse() && m_hot ? m_hot.data() : m_normal.data();
    if (list && m_imageIndex >= 0 && m_imageIndex < list->Count()) {
        list->Draw(p, face.left() + m_distance, face.center().y() - list->Height() / 2, m_imageIndex);
        // With a distance of 4 and images 16 wide, text starts at x 24.
        textRect.setLeft(face.left() + 2 * m_distance + list->Width());
    }
    p.drawText(textRect, Qt::AlignCenter, text());
}
