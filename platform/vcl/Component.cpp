#include "platform/vcl/Component.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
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

QObject *findOwnedComponent(const QObject *owner, QStringView name, const QObject *except)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const QList<QObject *> all = owner->findChildren<QObject *>();
    for (QObject *object : all) {
        if (object != except && object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return object;
    }
    return nullptr;
}

} // namespace qiv::vcl
