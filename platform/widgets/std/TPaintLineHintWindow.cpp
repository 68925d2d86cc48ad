#include "platform/widgets/std/TPaintLineHintWindow.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TPaintLineHintWindow::TPaintLineHintWindow(QWidget *AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::WindowTransparentForInput)
{
    // The window stands over the edit under the pointer. Were it to take the pointer, the edit
    // would see it leave and hide the hint, then see it come back and show it again, for ever.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // the edit follows the pointer over the window too
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TPaintLineHintWindow::ActivateHint(const QRect &rect, const QString &text)
{
    m_text = text;
    setGeometry(rect);
    show();
    update();
}

void TPaintLineHintWindow::ReleaseHandle()
{
    // Hidden under a held button, the window would take the release with it, and the edit would
    // never see the click end.
    if (m_passingPress && isVisible()) {
        m_hideAfterRelease = true;
        return;
    }
    hide();
}

bool TPaintLineHintWindow::event(QEvent *event)
{
    // Not every window system lets input pass through a window (X11 under Qt 6.4 does not), so
    // what reaches this window goes on to the edit as if the window were not there.
    QWidget *edit = parentWidget();
    if (!edit)
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF global = mouse->globalPosition();
        const QPointF local = edit->mapFromGlobal(global);
        QMouseEvent passed(mouse->type(), local, local, global, mouse->button(), mouse->buttons(),
                           mouse->modifiers(), mouse->pointingDevice());
        if (mouse->type() == QEvent::MouseButtonPress) {
            m_passingPress = true;
            if (edit->focusPolicy() & Qt::ClickFocus)
                edit->setFocus(Qt::MouseFocusReason);
        }
        QCoreApplication::sendEvent(edit, &passed);
        if (mouse->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
            endPress();
        return true;
    }
    case QEvent::Leave:
        endPress();
        if (!edit->rect().contains(edit->mapFromGlobal(QCursor::pos()))) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(edit, &leave);
        }
        return true;
    default:
        return QWidget::event(event);
    }
}

void TPaintLineHintWindow::endPress()
{
    m_passingPress = false;
    if (m_hideAfterRelease) {
        m_hideAfterRelease = false;
        hide();
    }
}

void TPaintLineHintWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
