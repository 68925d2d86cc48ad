#include "platform/vcl/PersistentAssign.h"

#include "platform/text/Exception.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

namespace qiv::vcl {

namespace {

// The class a parameter type names ("const TFont*" names TFont).
QByteArray pointedClass(QByteArray type)
{
    if (!type.endsWith('*'))
        return {};
    type.chop(1);
    if (type.startsWith("const "))
        type.remove(0, 6);
    return type.trimmed();
}

bool isA(const QObject *object, const QByteArray &className)
{
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass())
        if (className == m->className())
            return true;
    return false;
}

} // namespace

void assignPersistent(QObject *target, QObject *source)
{
    if (source == target)
        return;
    const QMetaObject *meta = target->metaObject();
    // From the last method back: a subclass's Assign comes after its base's.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() != QMetaMethod::Method || m.parameterCount() != 1 || m.name() != "Assign")
            continue;
        const QByteArray cls = pointedClass(m.parameterTypeName(0));
        // An Assign that takes any object decides itself on nil; one of a class refuses it.
        if (cls.isEmpty() || (source ? !isA(source, cls) : cls != "QObject"))
            continue;
        // Every QObject class has QObject first, so the object's address is the parameter's.
        void *args[] = {nullptr, &source};
        meta->metacall(target, QMetaObject::InvokeMetaMethod, i, args);
        return;
    }
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(source ? QString::fromLatin1(source->metaObject()->className()) : QStringLiteral("nil"),
                                 QString::fromLatin1(meta->className())));
}

} // namespace qiv::vcl
