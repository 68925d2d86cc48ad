/*
 * Holds the mouse pointer inside one screen rectangle during a drag. The static functions share a
 * single application-wide event filter, made on the first clip, whose rectangle and owner are the
 * whole state. While a button is held, each mouse move is pulled back inside.
 */
#include "designer/stage/CursorClip.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qiv::designer {

namespace {

QPoint clampedInto(const QRect &rect, QPoint p)
{
    // QRect::right() is left + width - 1, so a 100 wide area at x 50 allows 50 to 149. An empty
    // rectangle would break std::clamp's ordering, so callers test for that first.
    return QPoint(std::clamp(p.x(), rect.left(), rect.right()), std::clamp(p.y(), rect.top(), rect.bottom()));
}

// Watches every mouse move of the program while the pointer is caught.
class ClipFilter : public QObject
{
public:
    ClipFilter() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

    void pullIn(QPoint global)
    {
        const QPoint inside = clampedInto(rect, global);
        // Moving the pointer can raise another mouse move, so it is set just when the position
        // changes.
        if (inside != global)
            QCursor::setPos(inside);
    }

    QRect rect;
    const void *owner = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseMove || rect.isEmpty())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::NoButton) {
            rect = QRect();
            owner = nullptr;
            return false;
        }
        pullIn(mouse->globalPosition().toPoint());
        return false;
    }
};

ClipFilter *clipFilter(bool make)
{
    // The application owns the filter; QPointer turns null when it is destroyed.
    static QPointer<ClipFilter> instance;
    if (!instance && make && QCoreApplication::instance())
        instance = new ClipFilter;
    return instance.data();
}

} // namespace

void CursorClip::clipTo(const QWidget *area, const void *owner)
{
    ClipFilter *f = area ? clipFilter(true) : nullptr;
    if (!f)
        return;
    f->rect = QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    f->owner = owner;
}

void CursorClip::release(const void *owner)
{
    ClipFilter *f = clipFilter(false);
    // A release from an earlier owner leaves a newer clip alone.
    if (f && f->owner == owner) {
        f->rect = QRect();
        f->owner = nullptr;
    }
}

QRect CursorClip::clipRect()
{
    const ClipFilter *f = clipFilter(false);
    return f ? f->rect : QRect();
}

QPoint CursorClip::confined(const QWidget *widget, QPoint local)
{
    const QRect rect = clipRect();
    if (rect.isEmpty() || !widget)
        return local;
    return widget->mapFromGlobal(clampedInto(rect, widget->mapToGlobal(local)));
}

} // namespace qiv::designer
