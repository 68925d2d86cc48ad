#include "platform/pascal/PublishedProperty.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>

#include <deque>
#include <mutex>

namespace qiv::pascal {

namespace {
struct Descriptor {
    QByteArray key;
    const Type *type;
};

const Descriptor *intern(const QByteArray &key, const Type *type)
{
    // Process-wide, append-only: the datum of a bound accessor must outlive every program.
    static std::deque<Descriptor> store;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    for (const Descriptor &d : store)
        if (d.key == key && d.type == type)
            return &d;
    store.push_back({key, type});
    return &store.back();
}

QObject *selfOf(NativeCall &c)
{
    const Slot &self = c.arg(0);
    auto *o = static_cast<ObjRep *>(self.r);
    if (!o || !o->isQObject || !o->qobj)
        vm::nilObject(self);
    return o->qobj.data();
}

void readProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    QObject *o = selfOf(c);
    const int index = PublishedProperty::find(o->metaObject(), d->key);
    if (index < 0)
        TIFPSExec::raise(TIFError::erCannotImport, QString::fromLatin1(d->key));
    const QVariant v = o->metaObject()->property(index).read(o);
    c.exec->fromVariant(v, d->type, c.result());
}

void writeProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    QObject *o = selfOf(c);
    const int index = PublishedProperty::find(o->metaObject(), d->key);
    if (index < 0)
        TIFPSExec::raise(TIFError::erCannotImport, QString::fromLatin1(d->key));
    o->metaObject()->property(index).write(o, c.exec->toVariant(c.arg(1), d->type));
}
} // namespace

int PublishedProperty::find(const QMetaObject *meta, const QByteArray &upperName)
{
    if (!meta)
        return -1;
    for (int i = meta->propertyCount() - 1; i >= 0; --i)
        if (qstricmp(meta->property(i).name(), upperName.constData()) == 0)
            return i;
    // A component's Name is the object's name.
    if (upperName == "NAME")
        return meta->indexOfProperty("objectName");
    return -1;
}

NativeFn PublishedProperty::accessor(const QMetaObject *meta, const MemberImport &imp)
{
    if (!imp.member || imp.member->kind != MemberKind::Property || !imp.member->indexTypes.empty())
        return {};
    if (find(meta, imp.member->key) < 0)
        return {};
    const Descriptor *d = intern(imp.member->key, imp.member->propType);
    return {imp.kind == ImportKind::Read ? readProperty : writeProperty, d};
}

} // namespace qiv::pascal
