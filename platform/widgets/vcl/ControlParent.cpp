#include "platform/widgets/vcl/ControlParent.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtWork.h"
#include "platform/vcl/Component.h"
#include "platform/text/ChainDepth.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace qiv::controls {

namespace {

// Controls lie in each other no deeper than any chain: Qt walks a control's parents in much of
// what it does to the control, so a chain thousands deep took minutes to build.
void refuseTooDeep(const QWidget *child, const QWidget *parent)
{
    const auto up = [](const QWidget *w) { return w->parentWidget(); };
    const auto below = [](const QWidget *w, const auto &add) {
        for (const QObject *o : w->children())
            if (o->isWidgetType())
                add(static_cast<const QWidget *>(o));
    };
    if (parent && text::chainJoin(child, parent, up, below) == text::ChainJoin::TooDeep)
        throw EInvalidOperation(QStringLiteral("控件嵌套不能超过 %1 层：%2").arg(text::kMaxChainDepth).arg(vcl::componentLabel(child)));
}

// Paints running handlers, and the changes asked for while they run, in order.
int g_paints = 0;

std::vector<std::function<void()>> &pendingChanges()
{
    static std::vector<std::function<void()>> changes;
    return changes;
}

void moveNow(QWidget *child, QWidget *parent, std::optional<Qt::WindowFlags> flags)
{
    refuseParentLoop(child, parent);
    refuseTooDeep(child, parent);
    if (flags)
        child->setParent(parent, *flags);
    else
        child->setParent(parent);
}

void flagsNow(QWidget *control, Qt::WindowFlags flags)
{
    if (flags == control->windowFlags())
        return;
    // A shown window of the same kind takes its new flags in place: setWindowFlags would hide it,
    // and hiding a modal form ends its ShowModal. Another kind of window is made anew, shown again.
    const bool shown = control->isWindow() && control->isVisible();
    const bool sameKind = (flags & Qt::WindowType_Mask) == (control->windowFlags() & Qt::WindowType_Mask);
    if (QWindow *window = control->windowHandle(); window && shown && sameKind) {
        control->overrideWindowFlags(flags);
        window->setFlags(flags);
        return;
    }
    control->setWindowFlags(flags);
    if (shown)
        control->show();
}

// A postponed change asks again after this long while another window's paint is under way.
constexpr int kChangeLaterMs = 20;

// Whether a change to the windows waits: a paint is on, or Qt is telling the windows that the
// active one changes (a form's OnActivate), which it goes on with after the handlers, native
// windows and all.
bool changesWait() { return painting() || ui::GuardedApplication::activating(); }

void runPendingChanges()
{
    if (g_paints > 0)
        return;
    // A window painting without a handler's canvas (a grid's title event) is over from the loop.
    if (changesWait()) {
        QTimer::singleShot(kChangeLaterMs, QCoreApplication::instance(), runPendingChanges);
        return;
    }
    std::vector<std::function<void()>> changes;
    changes.swap(pendingChanges());
    for (const std::function<void()> &change : changes)
        change();
}

// Checked as it was asked for, the move runs once no paint is on. Moves asked for in the same
// paint may have made it a loop meanwhile; it is then not made.
void moveControl(QWidget *child, QWidget *parent, std::optional<Qt::WindowFlags> flags)
{
    if (!changesWait()) {
        moveNow(child, parent, flags);
        return;
    }
    refuseParentLoop(child, parent);
    refuseTooDeep(child, parent);
    const bool toWindow = parent == nullptr;
    changeControl(child, [to = QPointer<QWidget>(parent), toWindow, flags](QWidget *moved) {
        if (!to && !toWindow)
            return;
        // Shown where it was, it shows where it goes (Qt hides a control it moves), as its asker
        // would have shown it after an immediate move.
        const bool shown = !moved->isHidden() && !toWindow;
        try {
            moveNow(moved, to, flags);
        } catch (const EInvalidOperation &) {
            return;
        }
        if (shown)
            moved->show();
    });
}

} // namespace

void refuseParentLoop(const QObject *child, const QObject *parent)
{
    for (const QObject *p = parent; p; p = p->parent())
        if (p == child)
            throw EInvalidOperation(QStringLiteral("控件不能以自身或其子控件为父控件：%1").arg(vcl::componentLabel(child)));
}

void setParentControl(QWidget *child, QWidget *parent, Qt::WindowFlags flags) { moveControl(child, parent, flags); }

void setParentControl(QWidget *child, QWidget *parent) { moveControl(child, parent, std::nullopt); }

// Any window's paint, not only a handler's: a window made anew or shown while Qt paints another
// takes the backing store from under that paint.
void changeControl(QWidget *control, std::function<void(QWidget *)> now)
{
    if (!changesWait()) {
        now(control);
        return;
    }
    pendingChanges().push_back([target = QPointer<QWidget>(control), now = std::move(now)] {
        if (target)
            now(target);
    });
    if (g_paints == 0 && pendingChanges().size() == 1)
        QMetaObject::invokeMethod(QCoreApplication::instance(), runPendingChanges, Qt::QueuedConnection);
}

void setControlFlags(QWidget *control, Qt::WindowFlags flags)
{
    changeControl(control, [flags](QWidget *target) { flagsNow(target, flags); });
}

void setControlVisible(QWidget *control, bool visible)
{
    changeControl(control, [visible](QWidget *target) { target->setVisible(visible); });
}

void setParentObject(QObject *child, QObject *parent)
{
    refuseParentLoop(child, parent);
    child->setParent(parent);
}

void paintBegins()
{
    ++g_paints;
    ui::QtWork::begin("窗口正在绘制");
}

bool painting() { return g_paints > 0 || ui::GuardedApplication::painting(); }

void paintEnds()
{
    ui::QtWork::end();
    if (--g_paints == 0 && !pendingChanges().empty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), runPendingChanges, Qt::QueuedConnection);
}

} // namespace qiv::controls
