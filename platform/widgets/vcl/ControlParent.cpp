#include "platform/widgets/vcl/ControlParent.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/Component.h"
#include "platform/text/ChainDepth.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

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

// Paints running handlers, and the moves asked for while they run.
int g_paints = 0;

struct PendingMove {
    QPointer<QWidget> child;
    QPointer<QWidget> parent;
    bool toWindow = false; // the control becomes a window of its own
    std::optional<Qt::WindowFlags> flags;
};

std::vector<PendingMove> &pendingMoves()
{
    static std::vector<PendingMove> moves;
    return moves;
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

// Checked as it was asked for, the move runs once no paint is on: what it would move still there.
// Moves asked for in the same paint may have made it a loop meanwhile; it is then not made.
void runPendingMoves()
{
    if (g_paints > 0)
        return;
    std::vector<PendingMove> moves;
    moves.swap(pendingMoves());
    for (const PendingMove &m : moves) {
        if (!m.child || (!m.parent && !m.toWindow))
            continue;
        // Shown where it was, it shows where it goes (Qt hides a control it moves), as its asker
        // would have shown it after an immediate move.
        const bool shown = !m.child->isHidden() && !m.toWindow;
        try {
            moveNow(m.child, m.parent, m.flags);
        } catch (const EInvalidOperation &) {
            continue;
        }
        if (shown)
            m.child->show();
    }
}

void moveControl(QWidget *child, QWidget *parent, std::optional<Qt::WindowFlags> flags)
{
    if (g_paints == 0) {
        moveNow(child, parent, flags);
        return;
    }
    refuseParentLoop(child, parent);
    refuseTooDeep(child, parent);
    pendingMoves().push_back({child, parent, parent == nullptr, flags});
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

void setParentObject(QObject *child, QObject *parent)
{
    refuseParentLoop(child, parent);
    child->setParent(parent);
}

void paintBegins() { ++g_paints; }

void paintEnds()
{
    if (--g_paints == 0 && !pendingMoves().empty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), runPendingMoves, Qt::QueuedConnection);
}

} // namespace qiv::controls
