#include "platform/vcl/Component.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

namespace qiv::vcl {

namespace {
constexpr char tagName[] = "Tag";
} // namespace

bool isQtClass(const QMetaObject *metaObject)
{
    return metaObject && metaObject->className()[0] == 'Q';
}

int componentTag(const QObject *component)
{
    return component->property(tagName).toInt();
}

void setComponentTag(QObject *component, int tag)
{
    component->setProperty(tagName, tag);
}

namespace {
constexpr char separateOwnerProperty[] = "qivSeparateOwner";
} // namespace

void markSeparateOwner(QObject *window)
{
    window->setProperty(separateOwnerProperty, true);
}

bool isSeparateOwner(const QObject *object)
{
    return object->property(separateOwnerProperty).toBool();
}

QObject *findOwnedComponent(const QObject *owner, QStringView name, const QObject *except)
{
    if (!owner || name.isEmpty())
        return nullptr;
    // Walked with a list of its own: a window of its own below the owner is passed over whole.
    QList<const QObject *> pending{owner};
    while (!pending.isEmpty()) {
        const QObject *parent = pending.takeLast();
        const QObjectList &children = parent->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            const QObject *object = *it;
            if (object->isWidgetType() && isSeparateOwner(object))
                continue;
            if (object != except && object->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return const_cast<QObject *>(object);
            pending.append(object);
        }
    }
    return nullptr;
}

} // namespace qiv::vcl

namespace qiv::vcl {

namespace {
constexpr char popupMenuProperty[] = "qivPopupMenu";
}

bool isControlClass(const QMetaObject *metaObject)
{
    for (const QMetaObject *m = metaObject; m; m = m->superClass())
        if (qstrcmp(m->className(), "QWidget") == 0)
            return true;
    return false;
}

QObject *controlPopupMenu(const QObject *control)
{
    return control ? control->property(popupMenuProperty).value<QPointer<QObject>>().data() : nullptr;
}

void setControlPopupMenu(QObject *control, QObject *menu)
{
    QObject *old = controlPopupMenu(control);
    if (old == menu)
        return;
    if (old)
        QMetaObject::invokeMethod(old, "detachFrom", Q_ARG(QObject *, control));
    control->setProperty(popupMenuProperty, QVariant::fromValue(QPointer<QObject>(menu)));
    if (menu)
        QMetaObject::invokeMethod(menu, "attachTo", Q_ARG(QObject *, control));
}

} // namespace qiv::vcl
