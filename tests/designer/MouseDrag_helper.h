#pragma once

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace qiv::test {

// A mouse move with buttons held, as the designer's agents see it.
inline void sendMove(QWidget *widget, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(widget->mapToGlobal(p)), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(widget, &move);
}

// Press, a move half way, a move to the end and the release, all on the widget.
inline void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
    sendMove(widget, (from + to) / 2, Qt::LeftButton, modifiers);
    sendMove(widget, to, Qt::LeftButton, modifiers);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
}

} // namespace qiv::test
