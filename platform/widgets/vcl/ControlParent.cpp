#include "platform/widgets/vcl/ControlParent.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/Component.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

void refuseParentLoop(const QObject *child, const QObject *parent)
{
    for (const QObject *p = parent; p; p = p->parent())
        if (p == child)
            throw EInvalidOperation(QStringLiteral("控件不能以自身或其子控件为父控件：%1").arg(vcl::componentLabel(child)));
}

void setParentControl(QWidget *child, QWidget *parent, Qt::WindowFlags flags)
{
    refuseParentLoop(child, parent);
    child->setParent(parent, flags);
}

void setParentControl(QWidget *child, QWidget *parent)
{
    refuseParentLoop(child, parent);
    child->setParent(parent);
}

void setParentObject(QObject *child, QObject *parent)
{
    refuseParentLoop(child, parent);
    child->setParent(parent);
}

} // namespace qiv::controls
