#include "platform/widgets/vcl/ControlParent.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/Component.h"
#include "platform/text/ChainDepth.h"

#include <QtWidgets/QWidget>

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

} // namespace

void refuseParentLoop(const QObject *child, const QObject *parent)
{
    for (const QObject *p = parent; p; p = p->parent())
        if (p == child)
            throw EInvalidOperation(QStringLiteral("控件不能以自身或其子控件为父控件：%1").arg(vcl::componentLabel(child)));
}

void setParentControl(QWidget *child, QWidget *parent, Qt::WindowFlags flags)
{
    refuseParentLoop(child, parent);
    refuseTooDeep(child, parent);
    child->setParent(parent, flags);
}

void setParentControl(QWidget *child, QWidget *parent)
{
    refuseParentLoop(child, parent);
    refuseTooDeep(child, parent);
    child->setParent(parent);
}

void setParentObject(QObject *child, QObject *parent)
{
    refuseParentLoop(child, parent);
    child->setParent(parent);
}

} // namespace qiv::controls
