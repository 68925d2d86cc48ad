#include "platform/pascal/PublishedProperty.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"

#include <deque>
#include <mutex>

namespace qiv::pascal {

namespace {
struct Descriptor {
    QByteArray key;
    const Type *type;
};

PublishedProperty::Rules &rules()
{
    static PublishedProperty::Rules installed;
    return installed;
}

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

// The object's class may be a descendant of the one the import was resolved for; it publishes
// the property or the access fails as the load would have.
void readProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    const std::optional<QVariant> v = rules().read(selfOf(c), d->key);
    if (!v)
        TIFPSExec::raise(TIFError::erCannotImport, QString::fromLatin1(d->key));
    c.exec->fromVariant(*v, d->type, c.result());
}

void writeProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    const std::optional<bool> written = rules().write(selfOf(c), d->key, c.exec->toVariant(c.arg(1), d->type));
    if (!written)
        TIFPSExec::raise(TIFError::erCannotImport, QString::fromLatin1(d->key));
    if (!*written)
        TIFPSExec::raise(TIFError::erTypeMismatch,
                         QStringLiteral("属性 %1 不接受所给的值").arg(QString::fromLatin1(d->key)));
}
} // namespace

void PublishedProperty::install(const Rules &r) { rules() = r; }

NativeFn PublishedProperty::accessor(const QMetaObject *meta, const MemberImport &imp)
{
    if (!imp.member || imp.member->kind != MemberKind::Property || !imp.member->indexTypes.empty())
        return {};
    if (!meta || !rules().publishes || !rules().publishes(meta, imp.member->key))
        return {};
    const Descriptor *d = intern(imp.member->key, imp.member->propType);
    return {imp.kind == ImportKind::Read ? readProperty : writeProperty, d};
}

} // namespace qiv::pascal
