/*
 * Lays an empty widget exactly over another one and swallows the key presses that reach it.
 */
#include "shell/mainwin/TMaskControl.h"

#include <QtGui/QKeyEvent>

TMaskControl::TMaskControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void TMaskControl::cover(QWidget *button)
{
    m_covered = button;
    if (!button)
        return;
    // The geometry is in the parent's coordinates, so the parent is set first. QWidget::setParent
    // also hides the cover, so it must be shown again afterwards.
    setParent(button->parentWidget());
    setGeometry(button->geometry());
    setToolTip(button->toolTip());
}

void TMaskControl::paintEvent(QPaintEvent *) {}

bool TMaskControl::event(QEvent *event)
{
    // Every key, the arrows and Tab included, stays with the cover.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}
