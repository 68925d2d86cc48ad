/*
 * Ends a window's modal event loop once a hide or a change of parent leaves it no longer a visible
 * top-level window; the events themselves pass on unfiltered.
 */
#include "platform/widgets/vcl/WindowShowing.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>

namespace qiv::controls {

ModalLoopWatch::ModalLoopWatch(QWidget *window, QEventLoop *loop) : m_window(window), m_loop(loop)
{
    window->installEventFilter(this);
}

bool ModalLoopWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Hide || event->type() == QEvent::ParentChange)
        && (!m_window->isWindow() || !m_window->isVisible()))
        m_loop->exit();
    return false;
}

} // namespace qiv::controls
