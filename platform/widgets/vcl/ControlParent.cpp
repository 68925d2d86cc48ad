#include "platform/widgets/vcl/ControlParent.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/Component.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace qiv::controls {

namespace {

// How deep controls may lie in each other. Qt walks a control's parents in much of what it does to
// the control, so a chain thousands deep took minutes to build; no form nests a tenth as deep.
constexpr int kMaxControlDepth = 1000;

// How many levels of controls the control holds, itself included, counted up to just past the bound.
int heightOf(const QWidget *control, int bound)
{
    int height = 0;
    std::vector<std::pair<const QWidget *, int>> pending{{control, 1}};
    while (!pending.empty() && height <= bound) {
        const auto [w, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const QObject *child : w->children())
            if (child->isWidgetType())
                pending.push_back({static_cast<const QWidget *>(child), level + 1});
    }
    return height;
}

void refuseTooDeep(const QWidget *child, const QWidget *parent)
{
    int depth = 0;
    for (const QWidget *p = parent; p && depth <= kMaxControlDepth; p = p->parentWidget())
        ++depth;
    if (depth > 0 && depth + heightOf(child, kMaxControlDepth - depth) > kMaxControlDepth)
        throw EInvalidOperation(QStringLiteral("控件嵌套不能超过 %1 层：%2").arg(kMaxControlDepth).arg(vcl::componentLabel(child)));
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
