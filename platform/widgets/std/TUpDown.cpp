/*
 * Paints a two-part stepper and turns a left press and release into OnClick. The press stores the
 * half that was hit in m_pressed, painting shows that half sunken, and the release clears it and
 * reports the direction. Painting and hit tests share buttonRect.
 */
#include "platform/widgets/std/TUpDown.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

TUpDown::TUpDown(QWidget *AOwner)
    : QWidget(AOwner)
{
    setFocusPolicy(Qt::NoFocus);
    resize(18, 18);
}

QRect TUpDown::buttonRect(TUDBtnType button) const
{
    // The lower half takes the odd pixel: a height of 19 gives 9 rows up and 10 down.
    const int half = height() / 2;
    return button == btNext ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (TUDBtnType b : {btNext, btPrev}) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = buttonRect(b);
        option.state |= m_pressed == b ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        style()->drawPrimitive(b == btNext ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option,
                               &painter, this);
    }
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = buttonRect(btNext).contains(event->position().toPoint()) ? btNext : btPrev;
    update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before OnClick runs, so a handler finds no button held; the local copy keeps the
    // direction.
    m_pressed = -1;
    update();
    if (pressed < 0 || !buttonRect(TUDBtnType(pressed)).contains(event->position().toPoint()))
        return;
    if (OnClick)
        qiv::ui::guarded(this, [&] { OnClick(this, TUDBtnType(pressed)); });
}
